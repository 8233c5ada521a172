#pragma once

// A section of the item detail that shows a newer copy of its item in place, so that a field
// being typed in or a slider being dragged survives the store's change.

namespace tallyfern {
struct Item;
}

namespace tallyfern::ui {

class ItemDetailSection {
public:
    virtual ~ItemDetailSection() = default;
    // Shows the stored item; false when the change needs the section made again.
    virtual bool showItem(const Item& item) = 0;

protected:
    ItemDetailSection() = default;
    ItemDetailSection(const ItemDetailSection&) = default;
    ItemDetailSection& operator=(const ItemDetailSection&) = default;
};

} // namespace tallyfern::ui
