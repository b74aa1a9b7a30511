/*
 * Writes the debug line for a failed lookup, telling a missing control from one of another class.
 */
#include "pages/common/ControlLookup.h"

#include "link/files/DebugLog.h"

namespace PageLookup {

void TraceLookupFailure(DuiLib::CControlUI* owner, LPCTSTR name, DuiLib::CControlUI* found) {
    // An unnamed owner is shown by its class. The owner must not be null; Find checks that first.
    LPCTSTR ownerName = owner->GetName().IsEmpty() ? owner->GetClass() : owner->GetName().GetData();
    if (found) {
        DebugLogF(L"%s: control '%s' is a %s, not the kind this panel drives\n", ownerName, name, found->GetClass());
    } else {
        DebugLogF(L"%s: control '%s' missing from the skin\n", ownerName, name);
    }
}

} // namespace PageLookup
