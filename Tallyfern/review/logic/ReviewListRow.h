#pragma once

// A row of the review outline: an item, a merchant inside an item, an uncategorized merchant, or
// one raw description of a merchant. Its id is the id of the record it carries, so one id names
// exactly one row of a review, whatever its kind. Children make the outline: an item's merchants,
// a merchant's alias details; none (absent) for a leaf.

#include "Tallyfern/review/logic/CandidateItem.h"

#include <optional>
#include <variant>
#include <vector>

namespace tallyfern {

class ReviewListRow {
public:
    enum class Kind : std::uint8_t { item, merchant, unassignedMerchant, merchantAlias };

    [[nodiscard]] static ReviewListRow item(CandidateItem item);
    [[nodiscard]] static ReviewListRow merchant(CandidateMerchant merchant);
    [[nodiscard]] static ReviewListRow unassignedMerchant(CandidateMerchant merchant);
    [[nodiscard]] static ReviewListRow merchantAlias(AliasDetail detail);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const Uuid& id() const;
    [[nodiscard]] std::optional<std::vector<ReviewListRow>> children() const;

    // The record carried; only the one of the row's kind is present.
    [[nodiscard]] const CandidateItem* candidateItem() const;
    [[nodiscard]] const CandidateMerchant* candidateMerchant() const;
    [[nodiscard]] const AliasDetail* aliasDetail() const;

private:
    using Payload = std::variant<CandidateItem, CandidateMerchant, AliasDetail>;
    ReviewListRow(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    Payload m_payload;
};

} // namespace tallyfern
