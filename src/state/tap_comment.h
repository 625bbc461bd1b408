#pragma once

#include <string>

// One spoken comment answering a castle tap: the portrait number (frame "top_left_" + faceNo + ".png"),
// the text in the current language and the voice clip's file name.
struct TapComment {
    std::string faceNo;
    std::string text;
    std::string voice;
};
