#pragma once

// The kinds of alert the alert layer shows.
class AlertType {
public:
    static constexpr const char* MESSAGE = "message";  // text only
    static constexpr const char* BUTTON = "button";    // one button that runs the alert's callback
};
