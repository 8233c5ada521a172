#pragma once

// One stored entry of an item's share or balance history: a lot or trade of a holding, a dated
// balance, or a spending of an expense log.
//
// Policies:
// - Setting the count or the price sets the cost to count × price, every time. Otherwise the
//   cost keeps what it was given: reading takes it as stored, and setCost states it outright.
// - Equality compares all seven fields (an absent year flag differs from false, absent notes from
//   empty ones); hashing feeds only the id.
// - Stored form, keys in writing order: "id", "c", "p", "k" (decimals as plain text), "d" (day
//   text), all required; "yo" and "n" only when present. A decimal text that is no number fails
//   with "Invalid decimal value (<text>)".

#include "Model/Records/ShareData.h"
#include "Model/Records/ShareInfo.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

class Share {
public:
    Share(std::string shareId, Decimal count, Decimal price, Decimal cost, Day day,
          std::optional<bool> yearOnly = std::nullopt,
          std::optional<std::string> notes = std::nullopt)
        : m_shareId(std::move(shareId)),
          m_fields(count, price, cost, day, yearOnly, std::move(notes)) {}

    // A new entry with a fresh id; cost = count × price, no year flag, no notes.
    [[nodiscard]] static Share make(Decimal count, Decimal price, Day day);

    // A new entry with a fresh id from any entry; the cost is count × price, not the source's.
    template <ShareInfo Info> [[nodiscard]] static Share from(const Info& data) {
        Share share = make(data.count(), data.price(), data.day());
        share.m_fields.m_yearOnly = data.yearOnly();
        share.m_fields.m_notes = data.notes();
        return share;
    }

    // Takes the count, then the price, then the day of another entry; id, year flag and notes
    // stay.
    template <ShareInfo Info> void update(const Info& data) {
        setCount(data.count());
        setPrice(data.price());
        m_fields.m_day = data.day();
    }

    [[nodiscard]] const std::string& shareId() const { return m_shareId; }
    [[nodiscard]] const Decimal& count() const { return m_fields.count(); }
    [[nodiscard]] const Decimal& price() const { return m_fields.price(); }
    [[nodiscard]] const Decimal& cost() const { return m_fields.cost(); }
    [[nodiscard]] const Day& day() const { return m_fields.day(); }
    [[nodiscard]] const std::optional<bool>& yearOnly() const { return m_fields.yearOnly(); }
    [[nodiscard]] const std::optional<std::string>& notes() const { return m_fields.notes(); }

    // Both set the cost to the new count × price.
    void setCount(const Decimal& count);
    void setPrice(const Decimal& price);
    void setCost(const Decimal& cost) { m_fields.m_cost = cost; }
    void setDay(const Day& day) { m_fields.m_day = day; }
    void setYearOnly(std::optional<bool> yearOnly) { m_fields.m_yearOnly = yearOnly; }
    void setNotes(std::optional<std::string> notes) { m_fields.m_notes = std::move(notes); }

    void encode(KeyedEncoder& encoder) const;
    static Share decode(const KeyedDecoder& decoder);

    friend bool operator==(const Share&, const Share&) = default;

private:
    std::string m_shareId;
    ShareData m_fields;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::Share> {
    std::size_t operator()(const tallyfern::Share& share) const noexcept {
        return std::hash<std::string>{}(share.shareId());
    }
};
