#pragma once

// The review outline as a tree: up to three section rows ("Existing Expenses", "New Expenses",
// "Uncategorized"), each present while it has rows, holding its expenses or merchants by spend,
// largest first; an expense holds its merchants, a merchant its raw descriptions. Three columns:
// the name (with its "Merchant" or "Alias" badge), the count with the tag and the comparison
// note, and the figure per month.
//
// refresh() reconciles the tree with the review by record id: rows that left are removed, new
// ones inserted, reordered ones moved and changed ones reported through dataChanged, so the
// view's selection, expansion and scroll position survive every edit. All texts are plain text.

#include "Model/Records/Currency.h"
#include "Model/Records/Item.h"
#include "Model/Records/Tag.h"
#include "Model/Scheduling/Day.h"
#include "Tallyfern/review/logic/CandidateRow.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {
class StatementReviewModel;
}

namespace tallyfern::ui {

class ReviewOutlineModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { nameColumn, detailColumn, monthlyColumn, kColumnCount };
    enum class RowKind : std::uint8_t { section, item, merchant, unassignedMerchant, alias };
    enum Role {
        kindRole = Qt::UserRole + 1, // RowKind as int
        badgeRole,                   // "Merchant", "Alias" or empty
        noteRole,                    // the comparison note, or empty
        noteSpendsMoreRole,          // bool
        tagControlRole,              // CandidateTagControl as int
        tagNameRole,                 // the tag's name, or empty
        tagColorRole,                // ColorSetting as int, when a tag is shown
    };

    // What the rows read of the document besides the review.
    struct Document {
        Currency currency = Currency::USD;
        std::vector<Tag> expenseTags;
        std::vector<Item> items;
        Day today;
    };

    explicit ReviewOutlineModel(QObject* parent = nullptr);
    ~ReviewOutlineModel() override;

    // Shows the review (none: an empty outline) as a new content.
    void setReview(const StatementReviewModel* review, Document document);
    // Brings the rows in line with the review and the document, in place.
    void refresh(Document document);
    void refresh();

    [[nodiscard]] QModelIndex indexOf(const Uuid& id, int column = nameColumn) const;
    [[nodiscard]] std::optional<Uuid> idAt(const QModelIndex& index) const;
    [[nodiscard]] RowKind kindAt(const QModelIndex& index) const;
    [[nodiscard]] const std::vector<Tag>& expenseTags() const { return m_document.expenseTags; }

    [[nodiscard]] QModelIndex index(int row, int column,
                                    const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    struct Node;

private:
    [[nodiscard]] std::vector<std::unique_ptr<Node>> targetSections() const;
    void reconcile(Node& parent, const QModelIndex& parentIndex,
                   std::vector<std::unique_ptr<Node>> target);
    [[nodiscard]] Node* nodeAt(const QModelIndex& index) const;
    [[nodiscard]] QModelIndex indexOfNode(const Node* node, int column) const;
    [[nodiscard]] const Node* find(const Node& from, const Uuid& id) const;

    const StatementReviewModel* m_review = nullptr;
    Document m_document;
    std::unique_ptr<Node> m_root;
};

} // namespace tallyfern::ui
