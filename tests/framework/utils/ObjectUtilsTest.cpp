/*
 * Checks how JSON is copied into a struct through its table of declared fields, and how JSON
 * objects are merged and cloned. The struct maps each key to a member pointer, and the copy
 * converts values to the member's type. A key that is missing or cannot be converted leaves the
 * member as it was, which the tests recognise by the struct's defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/ObjectUtils.h"

namespace {
struct StepVO {
    // Starting at -1 lets a test tell an untouched field from one that was set to zero.
    int beat = -1;
    double tempo = 0;
    bool active = false;
    std::string label = "none";
    std::vector<int> samples;
    nlohmann::json extra;

    static const FieldTable<StepVO>& declaredFields() {
        // Built once, on the first call, and static so that the returned reference stays valid.
        static const FieldTable<StepVO> table = FieldTable<StepVO>()
                                                    .field("beat", &StepVO::beat)
                                                    .field("tempo", &StepVO::tempo)
                                                    .field("active", &StepVO::active)
                                                    .field("label", &StepVO::label)
                                                    .field("samples", &StepVO::samples)
                                                    .field("extra", &StepVO::extra);
        return table;
    }
};
}  // namespace

TEST(ObjectUtilsTest, CopiesOnlyDeclaredKeys) {
    StepVO vo;
    ObjectUtils::serializeValueObject(nlohmann::json::parse(R"({"beat": 3, "undeclared": 9})"), vo);
    EXPECT_EQ(vo.beat, 3);
    EXPECT_EQ(vo.tempo, 0);
    EXPECT_FALSE(vo.active);
    EXPECT_EQ(vo.label, "none");
    EXPECT_TRUE(vo.samples.empty());
    EXPECT_TRUE(vo.extra.is_null());
}

TEST(ObjectUtilsTest, ConvertsLikeAnAssignment) {
    StepVO vo;
    ObjectUtils::serializeValueObject(
        nlohmann::json::parse(
            R"({"beat": 7.9, "tempo": 120.5, "active": 1, "label": "x", "samples": [0, 12], "extra": {"a": [1]}})"),
        vo);
    EXPECT_EQ(vo.beat, 7);  // truncated
    EXPECT_DOUBLE_EQ(vo.tempo, 120.5);
    EXPECT_TRUE(vo.active);
    EXPECT_EQ(vo.label, "x");
    EXPECT_EQ(vo.samples, (std::vector<int>{0, 12}));
    EXPECT_EQ(vo.extra["a"][0], 1);

    StepVO negative;
    ObjectUtils::serializeValueObject(nlohmann::json::parse(R"({"beat": -2.7})"), negative);
    // Truncation goes towards zero; rounding down would give -3.
    EXPECT_EQ(negative.beat, -2);
}

TEST(ObjectUtilsTest, UnconvertibleValuesLeaveTheFieldAndLog) {
    StepVO vo;
    // One capture spans all three calls below, so the log has to be read after the last of them.
    testing::internal::CaptureStderr();
    ObjectUtils::serializeValueObject(
        nlohmann::json::parse(
            R"({"beat": "three", "label": 5, "tempo": 90, "samples": {"x": 1}, "active": 1e300})"),
        vo);
    // 1e12 is beyond a 32-bit int, whose largest value is 2147483647, so beat must keep its -1
    // here too.
    ObjectUtils::serializeValueObject(nlohmann::json::parse(R"({"beat": 1e12})"), vo);
    ObjectUtils::serializeValueObject(nlohmann::json::parse("[1, 2]"), vo);  // not an object: nothing to copy
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vo.beat, -1);
    EXPECT_EQ(vo.label, "none");
    EXPECT_TRUE(vo.samples.empty());
    EXPECT_EQ(vo.tempo, 90);  // the good keys still land
    // Any nonzero number converts to true, so 1e300 is no overflow for a bool.
    EXPECT_TRUE(vo.active);
    EXPECT_NE(log.find("[ObjectUtils] Could not assign \"beat\""), std::string::npos);
}

TEST(ObjectUtilsTest, SerializeAndCloneObjects) {
    nlohmann::json target = {{"keep", 1}, {"a", 0}};
    // The merge overwrites "a", adds "b" and leaves "keep", which the source does not mention.
    ObjectUtils::serializeObject({{"a", 2}, {"b", {1, 2}}}, target);
    EXPECT_EQ(target, nlohmann::json({{"keep", 1}, {"a", 2}, {"b", {1, 2}}}));

    // A braced list becomes an object only if every element is a pair starting with a string, so
    // "list" is an array holding 1 and an object.
    nlohmann::json original = {{"list", {1, {{"deep", "x"}}}}, {"n", 1.5}};
    nlohmann::json copy = ObjectUtils::cloneObject(original);
    EXPECT_EQ(copy, original);
    // The change is made two levels down, where a copy that shared nested values would alter the
    // original as well.
    copy["list"][1]["deep"] = "changed";
    EXPECT_EQ(original["list"][1]["deep"], "x");
}
