#pragma once

// An optional value kept on the heap when present, so that an absent one costs a pointer: large,
// rarely present parts of a record would otherwise make every record large, and a document may
// hold tens of thousands of records. It reads and compares as the optional it stands in for.
// Copies share the value until one of them changes it (the changing copy takes its own first),
// so copying a record copies no such part.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tallyfern {

template <class T> class OutOfLineOptional {
public:
    OutOfLineOptional() = default;
    OutOfLineOptional(std::nullopt_t) {} // NOLINT: stands in for the optional it holds
    template <class U = T>
    requires(std::is_constructible_v<T, U&&> &&
             !std::is_same_v<std::remove_cvref_t<U>, OutOfLineOptional> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>)
        OutOfLineOptional(U&& value) // NOLINT
        : m_value(std::make_shared<std::optional<T>>(std::in_place, std::forward<U>(value))) {}
    OutOfLineOptional(std::optional<T> value) // NOLINT
        : m_value(value ? std::make_shared<std::optional<T>>(std::move(value)) : nullptr) {}

    // As the plain optional; the reference lasts while this copy lives unchanged.
    [[nodiscard]] const std::optional<T>& get() const {
        static const std::optional<T> kAbsent;
        return m_value ? *m_value : kAbsent;
    }
    operator const std::optional<T>&() const { return get(); } // NOLINT: reads as the optional

    [[nodiscard]] bool has_value() const { return static_cast<bool>(m_value); }
    [[nodiscard]] explicit operator bool() const { return has_value(); }
    [[nodiscard]] const T& operator*() const { return **m_value; }
    [[nodiscard]] const T* operator->() const { return &**m_value; }
    [[nodiscard]] T& operator*() { return *own(); }
    [[nodiscard]] T* operator->() { return own(); }
    [[nodiscard]] const T& value() const { return get().value(); }
    template <class U> [[nodiscard]] T value_or(U&& fallback) const {
        return get().value_or(std::forward<U>(fallback));
    }

    template <class... Args> T& emplace(Args&&... args) {
        m_value = std::make_shared<std::optional<T>>(std::in_place, std::forward<Args>(args)...);
        return **m_value;
    }
    void reset() { m_value.reset(); }

    friend bool operator==(const OutOfLineOptional& a, const OutOfLineOptional& b) {
        return a.m_value == b.m_value || a.get() == b.get();
    }
    friend bool operator==(const OutOfLineOptional& a, const std::optional<T>& b) {
        return a.get() == b;
    }
    // With a value or nullopt, as the optional compares.
    template <class U>
        requires(!std::is_same_v<U, OutOfLineOptional> && !std::is_same_v<U, std::optional<T>>)
    friend bool operator==(const OutOfLineOptional& a, const U& b) {
        return a.get() == b;
    }

private:
    // The value to change: this copy's own.
    T* own() {
        if (m_value && m_value.use_count() > 1) {
            m_value = std::make_shared<std::optional<T>>(*m_value);
        }
        return &**m_value;
    }

    std::shared_ptr<std::optional<T>> m_value; // null: absent
};

} // namespace tallyfern
