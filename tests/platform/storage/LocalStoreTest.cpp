/*
 * Checks how object graphs are saved as JSON, first through the codec in memory and then through
 * the store that keeps a file per name. The test classes list their fields in persist, which
 * serves both writing and reading, and the fixture registers them before each test because
 * decoding creates objects by class name. Several disk tests take the same path: writeTree saves a
 * known tree, forgetOpenStores stands in for a restart, and the next open has to read the file.
 * Errors are observed through the return value of flush and the captured stderr.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/storage/LocalStore.h"
#include "platform/storage/StoreCodec.h"
#include "platform/storage/StoredClassRegistry.h"
#include "support/StoreSandbox.h"

using platform::LocalStore;
using platform::Storable;
using platform::StoreCodec;
using platform::StoredClassRegistry;
using platform::StoredFields;

namespace {

// The defaults are neither zero nor empty, so a test can tell a field that was absent from one
// that was read as blank.
struct Leaf : Storable {
    int n = 7;
    std::string label = "leaf";
    void persist(StoredFields& f) override {
        f.field("n", n);
        f.field("label", label);
    }
};

// Calls the base persist first, so inherited and own fields share one flat JSON object: "n" stands
// beside "alpha" in the documents below.
struct ColouredLeaf : Leaf {
    std::vector<int> colours;
    double alpha = 1;
    void persist(StoredFields& f) override {
        Leaf::persist(f);
        f.field("colours", colours);
        f.field("alpha", alpha);
    }
};

// Its pointers are declared as Leaf but may hold a ColouredLeaf, and several may hold the same
// object. That makes it the test for stored class names and for references.
struct Tree : Storable {
    bool flag = false;
    double ratio = 0;
    std::shared_ptr<Leaf> favourite;
    std::shared_ptr<Tree> parent;  // lets a test build a cycle
    std::vector<std::shared_ptr<Leaf>> leaves;
    void persist(StoredFields& f) override {
        f.field("flag", flag);
        f.field("ratio", ratio);
        f.field("favourite", favourite);
        f.field("parent", parent);
        f.field("leaves", leaves);
    }
};

// Left out of registerTestClasses on purpose: looking up its name gives null, and a store holding
// one cannot be flushed.
struct Unregistered : Storable {
    void persist(StoredFields&) override {}
};

// Runs again for each test. That is fine because repeating the same class under the same name does
// not throw, which RegistryAndNameChecks asserts.
void registerTestClasses() {
    StoredClassRegistry::registerClass<Leaf>("test.storage::Leaf");
    StoredClassRegistry::registerClass<ColouredLeaf>("test.storage::ColouredLeaf");
    StoredClassRegistry::registerClass<Tree>("test.storage::Tree");
}

class LocalStoreTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        registerTestClasses();
    }
    // The file behind the store named testRecord. Tests use it to read, replace or plant the
    // record without going through the store.
    std::filesystem::path recordPath() const { return dataDir() / "testRecord.json"; }

    // A store holding a tree with a few leaves, written to disk.
    std::shared_ptr<Tree> writeTree() {
        auto store = LocalStore::open("testRecord");
        auto tree = std::make_shared<Tree>();
        tree->leaves = {std::make_shared<Leaf>(), std::make_shared<ColouredLeaf>()};
        tree->leaves[0]->n = 42;
        store->set("dataVO", tree);
        EXPECT_TRUE(store->flush());
        // This is the very object the store holds, not a copy. A test can change it and flush
        // again without another set.
        return tree;
    }
};

TEST_F(LocalStoreTest, RoundTripKeepsClassesFieldsAndSharedIdentity) {
    auto shared = std::make_shared<ColouredLeaf>();
    shared->n = -3;
    shared->label = "two  blanks\tand \"quotes\"";
    shared->colours = {0xEEBF1B, 0xCDA768};
    shared->alpha = 0.35;
    auto tree = std::make_shared<Tree>();
    tree->flag = true;
    // Needs all 16 digits: written with 15 it would come back as -0.75.
    tree->ratio = -0.7499999999999999;
    tree->favourite = shared;
    // The shared leaf now hangs in three places, favourite and slots 1 and 3. Decoding must give
    // one object for all three and keep the null in slot 2.
    tree->leaves = {std::make_shared<Leaf>(), shared, nullptr, shared};
    tree->parent = tree;  // a cycle through itself

    auto back = StoreCodec::decode(StoreCodec::encode({{"dataVO", tree}}));
    auto restored = std::dynamic_pointer_cast<Tree>(back.at("dataVO"));
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->flag);
    EXPECT_EQ(restored->ratio, tree->ratio);  // doubles are exact
    EXPECT_EQ(restored->parent, restored);
    ASSERT_EQ(restored->leaves.size(), 4u);
    // Compares the exact type, since a cast to Leaf would accept a ColouredLeaf as well.
    EXPECT_EQ(typeid(*restored->leaves[0]), typeid(Leaf));
    EXPECT_EQ(restored->leaves[2], nullptr);
    auto colouredBack = std::dynamic_pointer_cast<ColouredLeaf>(restored->favourite);
    ASSERT_TRUE(colouredBack);
    EXPECT_EQ(restored->leaves[1], restored->favourite);
    EXPECT_EQ(restored->leaves[3], restored->favourite);
    EXPECT_EQ(colouredBack->n, -3);
    EXPECT_EQ(colouredBack->label, shared->label);
    EXPECT_EQ(colouredBack->colours, shared->colours);
    EXPECT_EQ(colouredBack->alpha, 0.35);
    // Each tree owns itself through parent, so its use count would never reach zero. Cutting both
    // links lets them be freed.
    tree->parent = nullptr;
    restored->parent = nullptr;
}

// A key missing from the JSON leaves the member's initial value in place, so label stays "leaf". A
// null read into a double becomes NaN, and a key the class does not read is skipped.
TEST_F(LocalStoreTest, AbsentFieldsKeepDefaultsAndNonFiniteDoublesSurvive) {
    auto back = StoreCodec::decode(
        R"({"dataVO":{"$class":"test.storage::ColouredLeaf","n":5,"alpha":null,"later":"ignored"}})");
    auto leaf = std::dynamic_pointer_cast<ColouredLeaf>(back.at("dataVO"));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->n, 5);
    EXPECT_EQ(leaf->label, "leaf");
    EXPECT_TRUE(std::isnan(leaf->alpha));

    // JSON has no way to write infinity, so it comes back as NaN: the value is still not finite,
    // but which one it was is lost.
    auto infinite = std::make_shared<ColouredLeaf>();
    infinite->alpha = INFINITY;
    auto again = StoreCodec::decode(StoreCodec::encode({{"dataVO", infinite}}));
    EXPECT_TRUE(std::isnan(std::dynamic_pointer_cast<ColouredLeaf>(again.at("dataVO"))->alpha));
}

TEST_F(LocalStoreTest, StringsSurviveEscapesAndHandWrittenJsonIsRead) {
    auto leaf = std::make_shared<Leaf>();
    // The length of 37 is given because the text holds a zero byte, where a plain C string would
    // end. The tail adds a two-byte and a four-byte UTF-8 character.
    leaf->label =
        std::string("tab\t nl\n quote\" slash\\ bell\x07 nul\0 end", 37) + " \xc3\xa9\xf0\x9f\x8c\xb8";
    auto back = StoreCodec::decode(StoreCodec::encode({{"dataVO", leaf}}));
    EXPECT_EQ(std::dynamic_pointer_cast<Leaf>(back.at("dataVO"))->label, leaf->label);

    auto spaced = StoreCodec::decode(
        " {\n \"dataVO\" : { \"n\" : -12 , \"$class\" : \"test.storage::Leaf\", "
        "\"label\": \"\\u00e9\\ud83c\\udf38\\/\" } }\n");
    auto hand = std::dynamic_pointer_cast<Leaf>(spaced.at("dataVO"));
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->n, -12);
    EXPECT_EQ(hand->label, "\xc3\xa9\xf0\x9f\x8c\xb8/");
}

// What decodes but would not survive the next write is told: invalid UTF-8
// (raw or escaped) comes back replaced by U+FFFD, and keys no class reads are
// named, in nested objects and references too.
TEST_F(LocalStoreTest, DecodeReportsRepairedStringsAndUnknownKeys) {
    struct Case {
        const char* label;  // the stored label's JSON text, quotes included
        const char* read;
        // Counts strings, not replacements: the raw surrogate turns into three U+FFFD and still
        // counts as 1.
        int repaired;
    };
    // In the raw cases each invalid byte gets its own U+FFFD, so the two bytes of the cut sequence
    // give two. A lone escaped surrogate gives one. The first row is valid and must pass
    // unchanged.
    for (const Case& c : std::vector<Case>{
             {"\"plain \xc3\xa9\"", "plain \xc3\xa9", 0},
             {"\"lone \xff byte\"", "lone \xef\xbf\xbd byte", 1},
             {"\"cut \xe2\x82\"", "cut \xef\xbf\xbd\xef\xbf\xbd", 1},
             {"\"overlong \xc0\xaf\"", "overlong \xef\xbf\xbd\xef\xbf\xbd", 1},
             {"\"surrogate \xed\xa0\x80\"", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", 1},
             {"\"escaped \\ud800 alone\"", "escaped \xef\xbf\xbd alone", 1},
             {"\"with escape\\n \xff\"", "with escape\n \xef\xbf\xbd", 1},
         }) {
        SCOPED_TRACE(c.label);
        platform::StoreDecodeReport report;
        auto read = StoreCodec::decode(
            std::string("{\"dataVO\":{\"$class\":\"test.storage::Leaf\",\"label\":") + c.label + "}}",
            &report);
        EXPECT_EQ(std::dynamic_pointer_cast<Leaf>(read.at("dataVO"))->label, c.read);
        EXPECT_EQ(report.repairedStrings, c.repaired);
        EXPECT_TRUE(report.unknownKeys.empty());
    }

    platform::StoreDecodeReport report;
    // The leaf under "favourite" carries "$id" 1 and the entry in "leaves" points back to it with
    // "$ref" 1, so both must end up as one object. The nested arrays under "extra" have to be
    // skipped whole.
    auto read = StoreCodec::decode(R"({"dataVO":{"$class":"test.storage::Tree","flag":true,"flaz":1,)"
                                   R"("favourite":{"$class":"test.storage::Leaf","$id":1,"n":3,"m":4},)"
                                   R"("leaves":[{"$ref":1,"extra":[[[]]]}]}})",
                                   &report);
    auto tree = std::dynamic_pointer_cast<Tree>(read.at("dataVO"));
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->flag);
    EXPECT_EQ(tree->favourite->n, 3);
    EXPECT_EQ(tree->leaves.at(0), tree->favourite);
    // The order is alphabetical, not that of the document, where flaz comes first. Classes appear
    // without their "test.storage::" prefix, and an extra key beside a reference is listed under
    // "$ref".
    EXPECT_EQ(report.unknownKeys, (std::vector<std::string>{"$ref.extra", "Leaf.m", "Tree.flaz"}));
    EXPECT_EQ(report.repairedStrings, 0);
}

TEST_F(LocalStoreTest, OneStorePerNameAndContentsComeBackAfterARestart) {
    auto tree = writeTree();
    EXPECT_EQ(LocalStore::open("testRecord"), LocalStore::open("testRecord"));
    EXPECT_EQ(LocalStore::open("testRecord")->get("dataVO"), tree);

    // Without this, open would hand back the live store and the file would never be read. The
    // check below that restored differs from tree confirms that it was.
    LocalStore::forgetOpenStores();
    auto restored = std::dynamic_pointer_cast<Tree>(LocalStore::open("testRecord")->get("dataVO"));
    ASSERT_TRUE(restored);
    EXPECT_NE(restored, tree);
    ASSERT_EQ(restored->leaves.size(), 2u);
    EXPECT_EQ(restored->leaves[0]->n, 42);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColouredLeaf>(restored->leaves[1]));
    EXPECT_FALSE(std::filesystem::exists(platform::AtomicFileWriter::temporaryPath(recordPath())));
}

TEST_F(LocalStoreTest, UnreadableFilesAreMovedAsideWithALogLineAndTheStoreStartsEmpty) {
    // A valid document, from which the truncated case and the one with trailing text are made, so
    // that only the damage can be the reason for refusal.
    const std::string good = StoreCodec::encode({{"dataVO", std::make_shared<Leaf>()}});
    // The garbage bytes have an explicit length because they contain zeros. 4294967296 is 2^32,
    // which a careless cast to a 32-bit int would turn into 0. The 100000 open brackets would
    // exhaust the call stack of a parser that recurses without a depth limit.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18)},
        {"unknown class", R"({"dataVO":{"$class":"test.storage::Vanished","n":1}})"},
        {"not an object", "[1,2,3]"},
        {"field of the wrong kind", R"({"dataVO":{"$class":"test.storage::Leaf","n":"seven"}})"},
        {"object of the wrong class", R"({"dataVO":{"$class":"test.storage::Tree","favourite":
                                         {"$class":"test.storage::Tree"}}})"},
        {"dangling reference", R"({"dataVO":{"$class":"test.storage::Tree","favourite":{"$ref":9}}})"},
        {"integer out of range", R"({"dataVO":{"$class":"test.storage::Leaf","n":4294967296}})"},
        {"nesting deeper than any record", std::string(100000, '[')},
        {"bad escape", R"({"dataVO":{"$class":"test.storage::Leaf","label":"\q"}})"},
        {"text after the document", good + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalStore::forgetOpenStores();
        // Clears away the file kept by the previous case, so that the count of one below speaks
        // for this case alone.
        for (const auto& old : filesStartingWith("testRecord.json.unreadable-")) std::filesystem::remove(old);
        writeFile(recordPath(), c.bytes);

        testing::internal::CaptureStderr();
        auto store = LocalStore::open("testRecord");
        std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(store->get("dataVO"), nullptr);
        // With the damaged file out of the way under another name, the store may save again.
        EXPECT_TRUE(store->writable());
        EXPECT_FALSE(std::filesystem::exists(recordPath()));
        auto aside = filesStartingWith("testRecord.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        // Exactly one line is logged, and it names the file that was kept, so that a user can find
        // it.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(aside[0].filename().string()), std::string::npos) << log;

        // The next write starts a new file and leaves the kept one alone.
        store->set("dataVO", std::make_shared<Leaf>());
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(readFile(aside[0]), c.bytes);
    }
}

TEST_F(LocalStoreTest, SecondUnreadableFileInTheSameSecondGetsItsOwnName) {
    for (int i = 0; i < 2; ++i) {
        LocalStore::forgetOpenStores();
        // The two contents differ, so the last check can show that the second file did not replace
        // the first.
        writeFile(recordPath(), "broken " + std::to_string(i));
        testing::internal::CaptureStderr();
        LocalStore::open("testRecord");
        testing::internal::GetCapturedStderr();
    }
    auto aside = filesStartingWith("testRecord.json.unreadable-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

// Stands in for a full disk. The returned string is the reason for the failure, which flush logs,
// and calls shows that the write was tried once and not repeated.
struct FailingWriter : platform::StoreFileWriter {
    int calls = 0;
    std::optional<std::string> write(const std::filesystem::path&, const std::string&) override {
        ++calls;
        return "disk full";
    }
};

TEST_F(LocalStoreTest, FailedWritesLeaveTheOldFileByteIdenticalAndTheStoreGoesOn) {
    auto tree = writeTree();
    const std::string before = readFile(recordPath());
    tree->leaves[0]->n = 43;

    // An injected writer that fails.
    auto failing = std::make_shared<FailingWriter>();
    // The store was opened by writeTree before this swap, so the new writer must also apply to
    // stores already open.
    LocalStore::setFileWriter(failing);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LocalStore::open("testRecord")->flush());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failing->calls, 1);
    EXPECT_NE(log.find("disk full"), std::string::npos);
    EXPECT_EQ(readFile(recordPath()), before);

    // Memory kept the change; the next good write saves it.
    LocalStore::setFileWriter(nullptr);
    // The null writer above brings back normal saving, as the flush after this check shows.
    EXPECT_EQ(tree->leaves[0]->n, 43);
    EXPECT_TRUE(LocalStore::open("testRecord")->flush());
    LocalStore::forgetOpenStores();
    EXPECT_EQ(std::dynamic_pointer_cast<Tree>(LocalStore::open("testRecord")->get("dataVO"))->leaves[0]->n,
              43);
}

// Whatever a killed or tampered run left at the temporary file's name, saving
// goes on, and never writes through a link planted there.
TEST_F(LocalStoreTest, AnythingLeftAtTheTemporaryNameNeitherBlocksSavingNorIsWrittenThrough) {
    // The writer's own temporary name for this record, which makes each planted obstacle lie
    // exactly where the next save wants to work.
    const auto tmp = platform::AtomicFileWriter::temporaryPath(recordPath());
    const auto elsewhere = dataDir() / "elsewhere.txt";
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    // Each kind defeats a simpler way of saving: a directory cannot be opened for writing, and one
    // with content cannot be removed by a plain unlink or rmdir. Writing to the link would change
    // its target, and opening a FIFO for writing waits until someone reads it.
    for (const Case& c : std::vector<Case>{
             {"a stale temporary file", [&] { writeFile(tmp, "{\"dataVO\":"); }},
             {"an empty directory", [&] { std::filesystem::create_directory(tmp); }},
             {"a directory with a file in it",
              [&] {
                  std::filesystem::create_directory(tmp);
                  writeFile(tmp / "x", "x");
              }},
             {"a link to another file", [&] { std::filesystem::create_symlink(elsewhere, tmp); }},
             {"a FIFO", [&] { ASSERT_EQ(mkfifo(tmp.c_str(), 0644), 0); }},
         }) {
        SCOPED_TRACE(c.name);
        // Saves before planting, so the first flush finds the name free and only the second meets
        // the obstacle.
        auto tree = writeTree();
        writeFile(elsewhere, "not to be touched");
        c.plant();
        tree->leaves[0]->n = 99;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(LocalStore::open("testRecord")->flush());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(readFile(elsewhere), "not to be touched");
        LocalStore::forgetOpenStores();
        auto read = std::dynamic_pointer_cast<Tree>(LocalStore::open("testRecord")->get("dataVO"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->leaves[0]->n, 99);
        std::error_code ec;
        // Matches by prefix, to catch leftovers with a longer name too, and removes whole trees
        // because one case plants a filled directory. The next case needs the name free:
        // create_directory would make nothing new there, and mkfifo fails on an existing path.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            if (entry.path().filename().string().rfind("testRecord.json.tmp", 0) == 0)
                std::filesystem::remove_all(entry.path(), ec);
        LocalStore::forgetOpenStores();
    }
}

// A record linked onto another file system, which no rename from the data
// folder reaches, is still written through whole, and nothing is left beside
// it there.
TEST_F(LocalStoreTest, ARecordLinkedOntoAnotherFileSystemIsWrittenThrough) {
    writeTree();
    struct stat data {
    }, shm{};
    // Different device numbers mean different file systems, between which rename fails. Where
    // /dev/shm is absent or on the same device there is nothing to test.
    if (::stat(dataDir().c_str(), &data) != 0 || ::stat("/dev/shm", &shm) != 0 || data.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string pattern = "/dev/shm/brisolen-link-XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on pattern holds the real folder
    // name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path elsewhere = std::filesystem::path(pattern) / "testRecord.json";
    std::filesystem::copy_file(recordPath(), elsewhere);
    std::filesystem::remove(recordPath());
    std::filesystem::create_symlink(elsewhere, recordPath());
    // The open store must be dropped, so that the next open reads the record through the link.
    LocalStore::forgetOpenStores();

    testing::internal::CaptureStderr();
    auto tree = std::dynamic_pointer_cast<Tree>(LocalStore::open("testRecord")->get("dataVO"));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tree);
    tree->leaves[0]->n = 43;
    EXPECT_TRUE(LocalStore::open("testRecord")->flush());

    // Still a link: renaming a new file onto the record's path would have replaced it with a
    // regular file and left the target stale.
    EXPECT_EQ(std::filesystem::read_symlink(recordPath()), elsewhere);
    auto read = StoreCodec::decode(readFile(elsewhere));
    EXPECT_EQ(std::dynamic_pointer_cast<Tree>(read.at("dataVO"))->leaves[0]->n, 43);
    std::vector<std::string> there;
    for (const auto& entry : std::filesystem::directory_iterator(pattern))
        there.push_back(entry.path().filename().string());
    // The exact list proves that no temporary file stayed in the target's folder.
    EXPECT_EQ(there, std::vector<std::string>{"testRecord.json"});
    EXPECT_FALSE(std::filesystem::exists(platform::AtomicFileWriter::temporaryPath(recordPath())));
    // This folder lies outside the data folder, so the test removes it itself.
    std::filesystem::remove_all(pattern);
}

TEST_F(LocalStoreTest, AnUnregisteredClassFailsTheWriteNotTheGame) {
    auto tree = writeTree();
    const std::string before = readFile(recordPath());
    auto store = LocalStore::open("testRecord");
    // One entry that cannot be encoded fails the whole record. The valid tree beside it is not
    // written alone, and the file keeps its earlier bytes.
    store->set("other", std::make_shared<Unregistered>());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not registered"), std::string::npos);
    EXPECT_EQ(readFile(recordPath()), before);
}

TEST_F(LocalStoreTest, ClearEmptiesTheStoreAndRemovesItsFile) {
    writeTree();
    auto store = LocalStore::open("testRecord");
    store->clear();
    EXPECT_EQ(store->get("dataVO"), nullptr);
    // clear removes the file at once, with no flush in between.
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    LocalStore::forgetOpenStores();
    EXPECT_EQ(LocalStore::open("testRecord")->get("dataVO"), nullptr);
}

TEST_F(LocalStoreTest, RegistryAndNameChecks) {
    EXPECT_NO_THROW(StoredClassRegistry::registerClass<Leaf>("test.storage::Leaf"));
    // A name belongs to one class: a second class claiming it throws, while the same pair given
    // again, as above, is accepted.
    EXPECT_THROW(StoredClassRegistry::registerClass<Tree>("test.storage::Leaf"), std::logic_error);
    EXPECT_EQ(StoredClassRegistry::create("test.storage::Nothing"), nullptr);
    // An object gets the name of its own class, not that of its registered base Leaf.
    EXPECT_EQ(*StoredClassRegistry::nameOf(ColouredLeaf()), "test.storage::ColouredLeaf");
    EXPECT_EQ(StoredClassRegistry::nameOf(Unregistered()), nullptr);
    // Store names become file names, so an empty name, a path separator, a leading dot and a blank
    // are all refused before a path is built.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "sp ace"})
        EXPECT_THROW(LocalStore::open(bad), std::invalid_argument) << bad;
}

TEST_F(LocalStoreTest, DirectoryFollowsXdgDataHomeAndIgnoresRelativeValues) {
    setenv("XDG_DATA_HOME", "/some/where", 1);
    EXPECT_EQ(LocalStore::directory(), std::filesystem::path("/some/where/brisolen"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    const char* home = std::getenv("HOME");
    // Copied now, because the setenv below may invalidate the text that getenv returned. After
    // that, home serves only to tell whether the variable was set.
    const std::string oldHome = home ? home : "";
    // A fixed home makes the fallback path predictable: a relative XDG_DATA_HOME is passed over in
    // favour of .local/share under HOME.
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(LocalStore::directory(), std::filesystem::path("/home/player/.local/share/brisolen"));
    // A variable that was unset is removed again, since an empty HOME is not the same as none.
    if (home)
        setenv("HOME", oldHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
