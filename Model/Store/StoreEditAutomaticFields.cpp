#include "Model/Store/StoreEditAutomaticFields.h"

namespace tallyfern {

void keepAutomaticFields(NoticeRule& target, const NoticeRule& source, const NoticeRule& current) {
    if (target.lastSeenDividendValue == source.lastSeenDividendValue) {
        target.lastSeenDividendValue = current.lastSeenDividendValue;
    }
}

void carryAutomaticFields(StoreEdit& edit, const ScenarioStore& store,
                          ScenarioStore::EditDirection direction) {
    const bool forward = direction == ScenarioStore::EditDirection::forward;
    for (RecordChange<NoticeRule>& change : edit.noticeRules.records) {
        RecordCopy<NoticeRule>& kept = forward ? change.before : change.after;
        const RecordCopy<NoticeRule>& putBack = forward ? change.after : change.before;
        if (!kept || putBack) {
            continue; // only a record this way removes
        }
        std::size_t occurrence = change.occurrence;
        for (const NoticeRule& current : store.noticeRules()) {
            if (current.ruleId == kept->ruleId && occurrence-- == 0) {
                kept->lastSeenDividendValue = current.lastSeenDividendValue;
                break;
            }
        }
    }
}

} // namespace tallyfern
