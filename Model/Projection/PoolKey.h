#pragma once

// The name of one pool of projected money: all flows of one account tax status, the money moved
// by one contribution or withdrawal item, or the value of one holding. Projection rules store the
// key of the pool they act on, so its stored form is part of the document format:
// {"t": "xfr" | "val" | "ts", "id": item id or tax-status code}.
//
// Keys are copied into every period of a projection, so copies share the item id's text instead
// of allocating their own.

#include "Model/Records/AccountTaxStatus.h"

#include <memory>
#include <string>
#include <variant>

namespace tallyfern {

class KeyedEncoder;
class KeyedDecoder;

class PoolKey {
public:
    enum class Kind { transfer, value, taxStatus };

    static PoolKey transfer(std::string itemId) {
        return PoolKey(Kind::transfer, std::move(itemId));
    }
    static PoolKey value(std::string itemId) { return PoolKey(Kind::value, std::move(itemId)); }
    static PoolKey taxStatus(AccountTaxStatus status) { return PoolKey(status); }
    // The pool of every non-income flow and of the income of standard items.
    static PoolKey standard() { return taxStatus(AccountTaxStatus::standardDefault); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The item of a transfer or value key; nothing for a tax-status key.
    [[nodiscard]] const std::string* itemId() const {
        const auto* id = std::get_if<ItemId>(&m_payload);
        return id ? id->get() : nullptr;
    }
    // The status of a tax-status key; nothing otherwise.
    [[nodiscard]] std::optional<AccountTaxStatus> status() const {
        if (const auto* status = std::get_if<AccountTaxStatus>(&m_payload)) {
            return *status;
        }
        return std::nullopt;
    }

    void encode(KeyedEncoder& encoder) const;
    static PoolKey decode(const KeyedDecoder& decoder);

    friend bool operator==(const PoolKey& a, const PoolKey& b) {
        if (a.m_kind != b.m_kind) {
            return false;
        }
        const std::string* id = a.itemId();
        return id ? *id == *b.itemId() : a.status() == b.status();
    }

private:
    using ItemId = std::shared_ptr<const std::string>;

    PoolKey(Kind kind, std::string itemId)
        : m_kind(kind), m_payload(std::make_shared<const std::string>(std::move(itemId))) {}
    explicit PoolKey(AccountTaxStatus status) : m_kind(Kind::taxStatus), m_payload(status) {}

    Kind m_kind;
    std::variant<ItemId, AccountTaxStatus> m_payload;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::PoolKey> {
    std::size_t operator()(const tallyfern::PoolKey& key) const noexcept;
};
