#pragma once

// The fields of records that the program keeps up to date on its own, in batches that are no
// user's step (ScenarioStore::performAutomaticUpdates): a notice rule's last seen dividend. Putting
// back a user's step (Undo, Redo) leaves such a field as the program last wrote it, unless the
// step itself changed it, so that an undo never reverts what no user did.

#include "Model/Notices/NoticeRule.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/StoreEdit.h"

namespace tallyfern {

// `target` is the record a step puts back in place of `current`, `source` the record it had on the
// other side of the step: a field the step left alone keeps its current value.
template <class T> void keepAutomaticFields(T&, const T&, const T&) {}
void keepAutomaticFields(NoticeRule& target, const NoticeRule& source, const NoticeRule& current);

// To be called before ScenarioStore::applyEdit puts `edit` back in `direction`: the records that
// this takes away hand their current automatic fields to the edit's copies of them, so that
// putting them back later (the other way) brings what the program wrote while they were there,
// not what the fields held when the step was made.
void carryAutomaticFields(StoreEdit& edit, const ScenarioStore& store,
                          ScenarioStore::EditDirection direction);

} // namespace tallyfern
