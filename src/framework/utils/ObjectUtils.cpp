/*
 * Copies JSON objects, either key by key onto a target or whole.
 */
#include "framework/utils/ObjectUtils.h"

void ObjectUtils::serializeObject(const nlohmann::json& source, nlohmann::json& target) {
    if (!source.is_object()) return;
    if (target.is_null()) target = nlohmann::json::object();
    if (!target.is_object()) return;
    // Keys already in target are overwritten, and nested objects are replaced, not merged.
    for (auto it = source.begin(); it != source.end(); ++it) target[it.key()] = it.value();
}

nlohmann::json ObjectUtils::cloneObject(const nlohmann::json& source) {
    return nlohmann::json::from_cbor(nlohmann::json::to_cbor(source));
}
