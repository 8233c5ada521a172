#include "Tallyfern/review/logic/ReviewListRow.h"

namespace tallyfern {

ReviewListRow ReviewListRow::item(CandidateItem item) {
    return {Kind::item, std::move(item)};
}

ReviewListRow ReviewListRow::merchant(CandidateMerchant merchant) {
    return {Kind::merchant, std::move(merchant)};
}

ReviewListRow ReviewListRow::unassignedMerchant(CandidateMerchant merchant) {
    return {Kind::unassignedMerchant, std::move(merchant)};
}

ReviewListRow ReviewListRow::merchantAlias(AliasDetail detail) {
    return {Kind::merchantAlias, std::move(detail)};
}

const Uuid& ReviewListRow::id() const {
    return std::visit([](const auto& record) -> const Uuid& { return record.id; }, m_payload);
}

const CandidateItem* ReviewListRow::candidateItem() const {
    return std::get_if<CandidateItem>(&m_payload);
}

const CandidateMerchant* ReviewListRow::candidateMerchant() const {
    return std::get_if<CandidateMerchant>(&m_payload);
}

const AliasDetail* ReviewListRow::aliasDetail() const {
    return std::get_if<AliasDetail>(&m_payload);
}

std::optional<std::vector<ReviewListRow>> ReviewListRow::children() const {
    if (const auto* candidate = candidateItem()) {
        if (candidate->merchants.empty()) {
            return std::nullopt;
        }
        std::vector<ReviewListRow> rows;
        rows.reserve(candidate->merchants.size());
        for (const auto& merchant : candidate->merchants) {
            rows.push_back(ReviewListRow::merchant(merchant));
        }
        return rows;
    }
    if (const auto* merchant = candidateMerchant()) {
        if (!merchant->aliasDetails) {
            return std::nullopt;
        }
        std::vector<ReviewListRow> rows;
        rows.reserve(merchant->aliasDetails->size());
        for (const auto& detail : *merchant->aliasDetails) {
            rows.push_back(ReviewListRow::merchantAlias(detail));
        }
        return rows;
    }
    return std::nullopt;
}

} // namespace tallyfern
