/*
 * Reads a store edit's before and after copies to name the step and to decide whether it needs the
 * PIN. A record without a before copy counts as added, one without an after copy as removed, and
 * one with both as changed. The name comes from a chain of tests where the first match wins, so
 * their order settles the name of an edit that touches several lists. Changed items go through a
 * second chain, which compares the two copies with one field blanked out.
 */
#include "Tallyfern/app/logic/StoreUndoStep.h"

#include "Model/Store/StoreEdit.h"

#include <algorithm>
#include <cstddef>

namespace tallyfern {
namespace {

template <class T> std::size_t countAdded(const ListChange<T>& change) {
    return static_cast<std::size_t>(std::count_if(change.records.begin(), change.records.end(),
                                                  [](const auto& c) { return !c.before; }));
}

template <class T> std::size_t countRemoved(const ListChange<T>& change) {
    return static_cast<std::size_t>(std::count_if(change.records.begin(), change.records.end(),
                                                  [](const auto& c) { return !c.after; }));
}

// The pointers lead into the edit's own records, so the edit must outlive the result and stay
// unmodified meanwhile.
template <class T> std::vector<const RecordChange<T>*> changed(const ListChange<T>& change) {
    std::vector<const RecordChange<T>*> result;
    for (const auto& c : change.records) {
        if (c.before && c.after) {
            result.push_back(&c);
        }
    }
    return result;
}

// "Delete Item", "Delete 3 Items".
std::string counted(const char* verb, std::size_t count, const char* noun) {
    std::string text = verb;
    text += ' ';
    // One is left unsaid; other counts are written out and add a plain "s", so a noun must form
    // its plural that way.
    if (count != 1) {
        text += std::to_string(count) + ' ';
    }
    text += noun;
    if (count != 1) {
        text += 's';
    }
    return text;
}

// Dereferences both copies, so it takes only lists made by changed(). An empty list would pass,
// which is why itemStepName returns early on one.
template <class Pred> bool all(const std::vector<const RecordChange<Item>*>& items, Pred pred) {
    return std::all_of(items.begin(), items.end(),
                       [&](const auto* c) { return pred(*c->before, *c->after); });
}

// Equal apart from the field the projection blanks out.
template <class Blank> bool onlyDiffersIn(const Item& a, const Item& b, Blank blank) {
    // Works on copies, leaving the edit untouched. Two equal items pass as well, so a caller that
    // needs the field to have changed must test that itself.
    Item x = a;
    Item y = b;
    blank(x);
    blank(y);
    return x == y;
}

// A missing summary counts as zero shares, so going from none to 10 is "Buy Shares". An equal
// count, with some other part of the summary changed, gives "Edit Shares".
std::string shareStepName(const Item& before, const Item& after) {
    if (after.subtype != ItemSubtype::stock && after.subtype != ItemSubtype::crypto) {
        return "Change Balance";
    }
    const auto count = [](const Item& item) {
        return item.summary ? item.summary->count : Decimal(0);
    };
    if (count(before) < count(after)) {
        return "Buy Shares";
    }
    if (count(after) < count(before)) {
        return "Sell Shares";
    }
    return "Edit Shares";
}

std::string itemStepName(const StoreEdit& edit) {
    const auto items = changed(edit.items);
    if (items.empty()) {
        return {};
    }
    const std::size_t n = items.size();
    // Share file changes settle the matter even if other item fields changed too. Two items that
    // differ only in their summaries give "Edit 2 Items".
    if (!edit.shareFiles.empty() || all(items, [](const Item& a, const Item& b) {
            return onlyDiffersIn(a, b, [](Item& i) { i.summary.reset(); });
        })) {
        return n == 1 ? shareStepName(*items[0]->before, *items[0]->after)
                      : counted("Edit", n, "Item");
    }
    // Each item must have changed folder and nothing else; a move combined with a rename falls
    // through to "Edit".
    if (all(items, [](const Item& a, const Item& b) {
            return a.folderId != b.folderId &&
                   onlyDiffersIn(a, b, [](Item& i) { i.folderId.clear(); });
        })) {
        return counted("Move", n, "Item");
    }
    if (all(items, [](const Item& a, const Item& b) {
            return onlyDiffersIn(a, b, [](Item& i) { i.name.clear(); });
        })) {
        return counted("Rename", n, "Item");
    }
    if (all(items, [](const Item& a, const Item& b) {
            return onlyDiffersIn(a, b, [](Item& i) { i.tagIds.clear(); });
        })) {
        return "Change Tags";
    }
    if (n == 1 &&
        onlyDiffersIn(*items[0]->before, *items[0]->after, [](Item& i) { i.payments.clear(); })) {
        // From two payments to three is "New Payment", from three to two "Delete Payment"; an
        // equal count means a payment was altered.
        const auto before = items[0]->before->payments.size();
        const auto after = items[0]->after->payments.size();
        return before < after ? "New Payment" : after < before ? "Delete Payment" : "Edit Payment";
    }
    return counted("Edit", n, "Item");
}

} // namespace

std::string undoStepName(const StoreEdit& edit) {
    if (!edit.name.empty()) {
        return edit.name;
    }
    // The count doubles as the condition, zero passing on to the next test. Deleting one folder
    // together with its five items gives "Delete Folder", since items are looked at later.
    if (const auto n = countRemoved(edit.folders)) {
        return counted("Delete", n, "Folder");
    }
    if (const auto n = countAdded(edit.folders)) {
        return counted("New", n, "Folder");
    }
    if (const auto n = countRemoved(edit.tags)) {
        return counted("Delete", n, "Tag");
    }
    if (const auto n = countAdded(edit.tags)) {
        return counted("New", n, "Tag");
    }
    if (const auto n = countRemoved(edit.items)) {
        return counted("Delete", n, "Item");
    }
    if (const auto n = countAdded(edit.items)) {
        return counted("New", n, "Item");
    }
    if (auto name = itemStepName(edit); !name.empty()) {
        return name;
    }
    if (!edit.folders.empty()) {
        const auto folders = changed(edit.folders);
        if (folders.size() == 1 && folders[0]->before->name != folders[0]->after->name) {
            return "Rename Folder";
        }
        // Added and removed folders were named above. A single changed folder that kept its name
        // is an edit; several, or none, are reported as a reordering.
        return folders.size() == 1 ? "Edit Folder" : "Reorder Folders";
    }
    if (!edit.tags.empty()) {
        const auto tags = changed(edit.tags);
        if (tags.size() == 1 && tags[0]->before->name != tags[0]->after->name) {
            return "Rename Tag";
        }
        return "Edit Tags";
    }
    if (edit.scenarioBefore) {
        return "Change Settings";
    }
    if (!edit.dashboards.empty()) {
        return "Edit Dashboard";
    }
    if (!edit.noticeRules.empty()) {
        return "Change Notices";
    }
    if (!edit.merchants.empty()) {
        return "Edit Merchants";
    }
    if (!edit.projections.empty()) {
        return "Edit Projection";
    }
    return "Edit";
}

bool undoStepIsGuarded(const StoreEdit& edit, const ScenarioInfo& document) {
    if (!document.pinHash) {
        return false; // nothing to unlock with: the lock would drop the step
    }
    if (document.defaultEditRule) {
        return true;
    }
    // Compares the edit's own two copies, not the document, so a step that set, changed or removed
    // the PIN is caught in either direction.
    if (edit.scenarioBefore && edit.scenarioAfter &&
        (edit.scenarioBefore->pinHash != edit.scenarioAfter->pinHash ||
         edit.scenarioBefore->defaultEditRule != edit.scenarioAfter->defaultEditRule)) {
        return true;
    }
    // An added item the list still holds carries no edit rule (RecordCopy::held).
    return std::any_of(edit.items.records.begin(), edit.items.records.end(), [](const auto& c) {
        // Either copy is enough, so taking a rule off an item is guarded just as putting one on
        // is.
        return (c.before && c.before->editRule) ||
               (c.after && !c.after.isHeld() && c.after->editRule);
    });
}

} // namespace tallyfern
