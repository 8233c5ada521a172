#pragma once

// The errors with which reading a document fails besides decoding errors, and the error the
// document presents in place of "too new".
//
// DocumentReadError carries one of the two read-error cases; what(), localizedDescription() and
// failureReason() are the case's fixed text. DocumentError is an error as the interface presents
// it: a domain, a code, a description and an optional failure reason.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tallyfern {

enum class ReadError { documentTooNew, missingData };

[[nodiscard]] std::string_view readErrorText(ReadError error);

class DocumentReadError : public std::runtime_error {
public:
    explicit DocumentReadError(ReadError error);

    [[nodiscard]] ReadError error() const { return m_error; }
    [[nodiscard]] std::string localizedDescription() const { return what(); }
    [[nodiscard]] std::string failureReason() const { return what(); }

    friend bool operator==(const DocumentReadError& a, const DocumentReadError& b) {
        return a.m_error == b.m_error;
    }

private:
    ReadError m_error;
};

class DocumentError : public std::runtime_error {
public:
    static constexpr std::string_view kPackageDomain = "Tallyfern.DocumentPackage";
    static constexpr int kDocumentTooNewCode = 1;

    DocumentError(std::string domain, int code, std::string localizedDescription,
                  std::optional<std::string> failureReason);

    [[nodiscard]] const std::string& domain() const { return m_domain; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] std::string localizedDescription() const { return what(); }
    [[nodiscard]] const std::optional<std::string>& failureReason() const {
        return m_failureReason;
    }

private:
    std::string m_domain;
    int m_code;
    std::optional<std::string> m_failureReason;
};

// The error to present in place of `error` when it, or any error nested in it
// (std::nested_exception), is "document too new": domain "Tallyfern.DocumentPackage", code 1,
// "Update Tallyfern to open this document", with the too-new text as failure reason. Nothing
// for every other error, which is presented as it is.
[[nodiscard]] std::optional<DocumentError> documentTooNewPresentation(std::exception_ptr error);

} // namespace tallyfern
