#include "Tallyfern/review/ReviewOutlineModel.h"

#include "Model/Records/CurrencyFormatter.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/components/PlainText.h"
#include "Tallyfern/review/CandidateRowDelegate.h"
#include "Tallyfern/review/logic/ReviewListRow.h"
#include "Tallyfern/review/logic/StatementReviewModel.h"

#include <QFont>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace tallyfern::ui {

struct ReviewOutlineModel::Node {
    RowKind kind = RowKind::section;
    std::string key; // the record id's text, or "#" and the title of a section
    Uuid id;
    CandidateRowTexts texts;
    CandidateRowTag tag;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    [[nodiscard]] bool sameContent(const Node& other) const {
        return kind == other.kind && texts.name == other.texts.name &&
               texts.countText == other.texts.countText &&
               texts.monthlyText == other.texts.monthlyText &&
               texts.noteText == other.texts.noteText &&
               texts.noteSpendsMore == other.texts.noteSpendsMore &&
               tag.control == other.tag.control && tag.tag == other.tag.tag;
    }
};

namespace {

using Node = ReviewOutlineModel::Node;
using RowKind = ReviewOutlineModel::RowKind;

std::unique_ptr<Node> section(const std::string& title) {
    auto node = std::make_unique<Node>();
    node->kind = RowKind::section;
    node->key = "#" + title;
    node->texts.name = title;
    return node;
}

std::unique_ptr<Node> recordNode(RowKind kind, const Uuid& id, CandidateRowTexts texts) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->id = id;
    node->key = id.toString();
    node->texts = std::move(texts);
    return node;
}

template <typename T>
void sortBySpend(std::vector<T>& list, const std::function<Decimal(const T&)>& spend) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& a, const T& b) { return spend(a) > spend(b); });
}

} // namespace

ReviewOutlineModel::ReviewOutlineModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

ReviewOutlineModel::~ReviewOutlineModel() = default;

void ReviewOutlineModel::setReview(const StatementReviewModel* review, Document document) {
    beginResetModel();
    m_review = review;
    m_document = std::move(document);
    m_root = std::make_unique<Node>();
    for (auto& sectionNode : targetSections()) {
        sectionNode->parent = m_root.get();
        m_root->children.push_back(std::move(sectionNode));
    }
    // Parents were set on the way down for the children; the sections needed the root.
    endResetModel();
}

void ReviewOutlineModel::refresh(Document document) {
    m_document = std::move(document);
    refresh();
}

void ReviewOutlineModel::refresh() {
    reconcile(*m_root, {}, targetSections());
}

std::vector<std::unique_ptr<Node>> ReviewOutlineModel::targetSections() const {
    std::vector<std::unique_ptr<Node>> sections;
    if (!m_review) {
        return sections;
    }
    const auto& formatter = interfaceFormatter();
    const Currency currency = m_document.currency;
    const int months = m_review->monthCount();

    // A node for a row of the review and, below it, the rows it holds: an expense's merchants,
    // a merchant's descriptions.
    const std::function<std::unique_ptr<Node>(const ReviewListRow&, bool)> rowNode =
        [&](const ReviewListRow& row, bool tagEditable) {
            std::unique_ptr<Node> node;
            switch (row.kind()) {
            case ReviewListRow::Kind::item: {
                const CandidateItem& item = *row.candidateItem();
                const auto existing =
                    existingMonthlyAmount(item, m_document.items, currency, m_document.today);
                node = recordNode(RowKind::item, item.id,
                                  itemRowTexts(item, months, currency, formatter, existing));
                node->tag = itemRowTag(item, m_document.expenseTags, tagEditable);
                break;
            }
            case ReviewListRow::Kind::merchant:
            case ReviewListRow::Kind::unassignedMerchant:
                node = recordNode(row.kind() == ReviewListRow::Kind::merchant
                                      ? RowKind::merchant
                                      : RowKind::unassignedMerchant,
                                  row.id(),
                                  merchantRowTexts(*row.candidateMerchant(), months, currency,
                                                   formatter));
                break;
            case ReviewListRow::Kind::merchantAlias:
                node = recordNode(RowKind::alias, row.id(),
                                  aliasRowTexts(*row.aliasDetail(), months, currency, formatter));
                break;
            }
            if (const auto children = row.children()) {
                for (const ReviewListRow& child : *children) {
                    auto childNode = rowNode(child, tagEditable);
                    childNode->parent = node.get();
                    node->children.push_back(std::move(childNode));
                }
            }
            return node;
        };
    const auto itemSection = [&](const std::string& title, const std::vector<CandidateItem>& items,
                                 bool tagEditable) {
        if (items.empty()) {
            return;
        }
        auto head = section(title);
        for (const auto& item : items) {
            auto node = rowNode(ReviewListRow::item(item), tagEditable);
            node->parent = head.get();
            head->children.push_back(std::move(node));
        }
        sections.push_back(std::move(head));
    };
    itemSection("Existing Expenses", m_review->existingItems(), false);
    itemSection("New Expenses", m_review->newItems(), true);

    auto unassigned = m_review->unassignedMerchants();
    sortBySpend<CandidateMerchant>(unassigned,
                                   [](const CandidateMerchant& m) { return m.totalSpend; });
    if (!unassigned.empty()) {
        auto head = section("Uncategorized");
        for (const auto& merchant : unassigned) {
            auto node = rowNode(ReviewListRow::unassignedMerchant(merchant), false);
            node->parent = head.get();
            head->children.push_back(std::move(node));
        }
        sections.push_back(std::move(head));
    }
    return sections;
}

void ReviewOutlineModel::reconcile(Node& parent, const QModelIndex& parentIndex,
                                   std::vector<std::unique_ptr<Node>> target) {
    auto& live = parent.children;
    std::unordered_set<std::string> wantedKeys;
    wantedKeys.reserve(target.size());
    for (const auto& wanted : target) {
        wantedKeys.insert(wanted->key);
    }
    // Rows that left, from the end so the positions stay right.
    for (int row = static_cast<int>(live.size()) - 1; row >= 0; --row) {
        if (!wantedKeys.contains(live[static_cast<std::size_t>(row)]->key)) {
            beginRemoveRows(parentIndex, row, row);
            live.erase(live.begin() + row);
            endRemoveRows();
        }
    }
    for (std::size_t row = 0; row < target.size(); ++row) {
        auto& wanted = target[row];
        const int at = static_cast<int>(row);
        if (row >= live.size() || live[row]->key != wanted->key) {
            const auto found = std::find_if(live.begin() + static_cast<std::ptrdiff_t>(row),
                                            live.end(),
                                            [&](const auto& node) { return node->key == wanted->key; });
            if (found != live.end()) {
                const int from = static_cast<int>(found - live.begin());
                beginMoveRows(parentIndex, from, from, parentIndex, at);
                auto moved = std::move(*found);
                live.erase(found);
                live.insert(live.begin() + at, std::move(moved));
                endMoveRows();
            } else {
                auto fresh = std::make_unique<Node>();
                fresh->kind = wanted->kind;
                fresh->key = wanted->key;
                fresh->id = wanted->id;
                fresh->texts = wanted->texts;
                fresh->tag = wanted->tag;
                fresh->parent = &parent;
                beginInsertRows(parentIndex, at, at);
                live.insert(live.begin() + at, std::move(fresh));
                endInsertRows();
            }
        }
        Node& node = *live[row];
        if (!node.sameContent(*wanted)) {
            node.kind = wanted->kind;
            node.texts = wanted->texts;
            node.tag = wanted->tag;
            emit dataChanged(index(at, 0, parentIndex), index(at, kColumnCount - 1, parentIndex));
        }
        reconcile(node, index(at, 0, parentIndex), std::move(wanted->children));
    }
}

ReviewOutlineModel::Node* ReviewOutlineModel::nodeAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex ReviewOutlineModel::indexOfNode(const Node* node, int column) const {
    if (!node || node == m_root.get() || !node->parent) {
        return {};
    }
    const auto& siblings = node->parent->children;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& each) { return each.get() == node; });
    if (found == siblings.end()) {
        return {};
    }
    return createIndex(static_cast<int>(found - siblings.begin()), column,
                       const_cast<Node*>(node));
}

const ReviewOutlineModel::Node* ReviewOutlineModel::find(const Node& from, const Uuid& id) const {
    for (const auto& child : from.children) {
        if (child->kind != RowKind::section && child->id == id) {
            return child.get();
        }
        if (const auto* found = find(*child, id)) {
            return found;
        }
    }
    return nullptr;
}

QModelIndex ReviewOutlineModel::indexOf(const Uuid& id, int column) const {
    return indexOfNode(find(*m_root, id), column);
}

std::optional<Uuid> ReviewOutlineModel::idAt(const QModelIndex& index) const {
    const Node* node = index.isValid() ? nodeAt(index) : nullptr;
    if (!node || node->kind == RowKind::section) {
        return std::nullopt;
    }
    return node->id;
}

ReviewOutlineModel::RowKind ReviewOutlineModel::kindAt(const QModelIndex& index) const {
    return index.isValid() ? nodeAt(index)->kind : RowKind::section;
}

QModelIndex ReviewOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= kColumnCount || row < 0) {
        return {};
    }
    const Node* owner = nodeAt(parent);
    if (static_cast<std::size_t>(row) >= owner->children.size()) {
        return {};
    }
    return createIndex(row, column, owner->children[static_cast<std::size_t>(row)].get());
}

QModelIndex ReviewOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    return indexOfNode(nodeAt(child)->parent, 0);
}

int ReviewOutlineModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(nodeAt(parent)->children.size());
}

int ReviewOutlineModel::columnCount(const QModelIndex&) const {
    return kColumnCount;
}

QVariant ReviewOutlineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const Node& node = *nodeAt(index);
    switch (role) {
    case Qt::ToolTipRole:
        return index.column() == nameColumn ? plainToolTip(qs(node.texts.name)) : QVariant();
    case Qt::DisplayRole:
        if (index.column() == nameColumn) {
            return qs(node.texts.name);
        }
        if (node.kind == RowKind::section) {
            return {};
        }
        return qs(index.column() == detailColumn ? node.texts.countText : node.texts.monthlyText);
    case Qt::AccessibleTextRole:
        return qs(node.texts.name);
    case kindRole: return static_cast<int>(node.kind);
    case badgeRole:
        return node.kind == RowKind::merchant ? QStringLiteral("Merchant")
               : node.kind == RowKind::alias  ? QStringLiteral("Alias")
                                              : QString();
    case noteRole: return node.texts.noteText ? qs(*node.texts.noteText) : QString();
    case noteSpendsMoreRole: return node.texts.noteSpendsMore;
    case tagControlRole: return static_cast<int>(node.tag.control);
    case tagNameRole: return node.tag.tag ? qs(node.tag.tag->name) : QString();
    case tagColorRole:
        return node.tag.tag ? QVariant(static_cast<int>(node.tag.tag->color)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags ReviewOutlineModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (nodeAt(index)->kind == RowKind::section) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace tallyfern::ui
