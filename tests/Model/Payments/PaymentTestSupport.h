#pragma once

// Shared helpers of the payment tests: day and decimal literals, payments read as a document
// holds them (no invariant tested), and a table-driven share-count source that records the days
// it was asked about.

#include "Model/Records/Payment.h"
#include "Model/Records/SharesOnDay.h"
#include "Platform/Coding/Decoder.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::test {

inline Day day(const char* text) {
    return *Day::parse(text);
}

inline Decimal dec(const char* text) {
    return Decimal::precise(text);
}

// The fields of a stored payment, set one by one; `stored()` reads them as the document reader
// does, so no invariant is tested.
class StoredPayment {
public:
    StoredPayment(std::string occurs, std::string basis, std::string amount = "1") {
        m_record.set("id", Value::string("stored-payment-id-0001"));
        m_record.set("o", Value::string(std::move(occurs)));
        m_record.set("bs", Value::string(std::move(basis)));
        m_record.set("a", Value::string(std::move(amount)));
    }
    StoredPayment& begin(const char* day) { return set("b", Value::string(day)); }
    StoredPayment& end(const char* day) { return set("e", Value::string(day)); }
    StoredPayment& shares(const char* code) { return set("s", Value::string(code)); }
    StoredPayment& units(double units) { return set("u", Value::real(units)); }

    [[nodiscard]] Payment stored() const { return decodeFromValue<Payment>(m_record); }

private:
    StoredPayment& set(const char* key, Value value) {
        m_record.set(key, std::move(value));
        return *this;
    }
    Value m_record = Value::dictionary();
};

// Share counts from a table of days (0 for a day not in the table); remembers every day asked.
class TableShares final : public SharesOnDay {
public:
    explicit TableShares(std::map<Day, Decimal> table = {}) : m_table(std::move(table)) {}

    [[nodiscard]] Decimal shareCount(const Day& day) const override {
        m_asked.push_back(day);
        const auto found = m_table.find(day);
        return found != m_table.end() ? found->second : Decimal(0);
    }
    [[nodiscard]] const std::vector<Day>& asked() const { return m_asked; }
    void forget() { m_asked.clear(); }

private:
    std::map<Day, Decimal> m_table;
    mutable std::vector<Day> m_asked;
};

} // namespace tallyfern::test
