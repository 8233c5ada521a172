#pragma once

// What the Edit menu says about a recorded store edit, and whether undoing or redoing it must
// pass the window's PIN lock.
//
// - The name is the one the edit's batch gave itself; otherwise it is read from what changed:
//   a deleted folder before the items that went with it, then items deleted, added, moved,
//   renamed, tagged, their payments, trades and balances, then folders, tags, the document's
//   settings, dashboards, notices, merchants and projections. The menu shows "Undo " + name.
// - Guarded, when the document has a PIN: it has a default edit rule (everything is locked with
//   it), the edit changed the PIN or that rule, or an item it touched carries an edit rule of its
//   own, before or after. A guarded step waits for the PIN like any other locked write.

#include <string>

namespace tallyfern {

struct StoreEdit;
struct ScenarioInfo;

[[nodiscard]] std::string undoStepName(const StoreEdit& edit);
[[nodiscard]] bool undoStepIsGuarded(const StoreEdit& edit, const ScenarioInfo& document);

} // namespace tallyfern
