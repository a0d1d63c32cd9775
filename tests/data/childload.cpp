#include "childload.h"

#include "datafiletest.h"

namespace datatest {

int LoadCodeForChild()
{
    TLocals list;
    const TLoadOutcome outcome = Load(list);
    if (outcome.Failed && !list.empty())
        return kChildBroke;
    return outcome.Code;
}

}  // namespace datatest
