#pragma once
// The message of the error that a step raises, for tests that pin the text
// the user is shown.
#include <string>

#include "platform/Error.h"

namespace testsupport {

// The message of the plat::Error that fn raises; "no error" when it raises none.
template <class Fn> std::string ErrorOf(Fn&& fn)
{
    try {
        fn();
    } catch (const plat::Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace testsupport
