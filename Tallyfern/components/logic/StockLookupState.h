#pragma once

// The outcome of one ticker lookup, as the owner of a ticker search field hands it to the field.

#include "Quotes/FetchedQuote.h"

#include <optional>
#include <variant>

namespace tallyfern {

class StockLookupState {
public:
    struct Idle {};
    struct Loading {};
    struct Found {
        FetchedQuote quote;
    };
    struct FoundMultiple {
        FetchedQuote primary;
        FetchedQuote alternative;
    };
    struct NotFound {};
    struct Error {};
    using Value = std::variant<Idle, Loading, Found, FoundMultiple, NotFound, Error>;

    StockLookupState() = default;
    StockLookupState(Value value) : m_value(std::move(value)) {} // NOLINT: implicit, like an enum

    [[nodiscard]] static StockLookupState idle() { return {Idle{}}; }
    [[nodiscard]] static StockLookupState loading() { return {Loading{}}; }
    [[nodiscard]] static StockLookupState found(FetchedQuote quote) {
        return {Found{std::move(quote)}};
    }
    [[nodiscard]] static StockLookupState foundMultiple(FetchedQuote primary,
                                                        FetchedQuote alternative) {
        return {FoundMultiple{std::move(primary), std::move(alternative)}};
    }
    [[nodiscard]] static StockLookupState notFound() { return {NotFound{}}; }
    [[nodiscard]] static StockLookupState error() { return {Error{}}; }

    [[nodiscard]] const Value& value() const { return m_value; }
    template <class T> [[nodiscard]] bool is() const { return std::holds_alternative<T>(m_value); }
    template <class T> [[nodiscard]] const T* as() const { return std::get_if<T>(&m_value); }

    // The quote of `found`, the primary of `foundMultiple`, none otherwise.
    [[nodiscard]] std::optional<FetchedQuote> quote() const;
    [[nodiscard]] bool hasQuote() const { return quote().has_value(); }

private:
    Value m_value = Idle{};
};

} // namespace tallyfern
