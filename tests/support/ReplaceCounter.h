#pragma once
// Counts, while it lives, the atomic writer's renames of new files over
// their targets: one for each rewrite of a file that succeeded.
#include "platform/AtomicFile.h"

namespace testsupport {

class ReplaceCounter {
public:
    ReplaceCounter()
    {
        count_ = 0;
        plat::SetAtomicFileTestHooks({&Step});
    }
    ~ReplaceCounter() { plat::SetAtomicFileTestHooks({}); }
    ReplaceCounter(const ReplaceCounter&) = delete;
    ReplaceCounter& operator=(const ReplaceCounter&) = delete;
    int Count() const { return count_; }

private:
    // Later steps of the writer are not counted: only the rename is the rewrite.
    static void Step(plat::AtomicStep step)
    {
        if (step == plat::AtomicStep::Replaced)
            ++count_;
    }
    static inline int count_ = 0;
};

}  // namespace testsupport
