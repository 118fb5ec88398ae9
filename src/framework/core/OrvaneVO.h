/*
 * Defines the payloads that travel with "update" events. The base carries the type string a
 * receiver branches on, and each subclass adds the data for one kind of request. Type and class
 * must agree: OrvaneRoot reads the string first and then casts to the matching subclass.
 */
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.h"

// The base of every "update" payload. The sender sets `type`.
class OrvaneVO : public platform::Payload {
public:
    OrvaneVO() = default;
    explicit OrvaneVO(std::string t) : type(std::move(t)) {}
    std::string type;
};

using OrvaneVOPtr = std::shared_ptr<OrvaneVO>;

// Callbacks handed through payloads receive the payload's argument list.
using OrvaneCallback = std::function<void(const std::vector<std::any>&)>;

class OrvaneTransitionInVO : public OrvaneVO {
public:
    OrvaneCallback transitionCompleteCallback;
    std::string transitionMode = "fadeBlack";
    double transitionTime = 0.5;
    std::vector<std::any> transitionCompleteArgs;
};

class OrvaneTransitionOutVO : public OrvaneVO {
public:
    OrvaneCallback transitionCompleteCallback;
    std::string transitionMode = "fadeBlack";
    double transitionTime = 0.5;
    std::vector<std::any> transitionCompleteArgs;
};

// Declarations are enough for shared_ptr members, and including OrvaneModel.h would be circular,
// since it includes this header.
class OrvaneController;
class OrvaneModel;

// Both members must be set, or the root stays on the current scene.
class OrvaneNextSceneVO : public OrvaneVO {
public:
    std::shared_ptr<OrvaneController> controller;
    std::shared_ptr<OrvaneModel> model;
};

class OrvaneAlertVO : public OrvaneVO {
public:
    OrvaneCallback callback;
    std::string alertType;
    std::string message;
    std::string buttonText;
};
