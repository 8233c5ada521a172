#include "Model/Store/DocumentError.h"

namespace tallyfern {

std::string_view readErrorText(ReadError error) {
    switch (error) {
    case ReadError::documentTooNew:
        return "This document was created by a newer version of Tallyfern. Please update the "
               "app to open this file.";
    case ReadError::missingData:
        return "This document appears to be damaged or incomplete. The scenario data could not "
               "be found.";
    }
    return {};
}

DocumentReadError::DocumentReadError(ReadError error)
    : std::runtime_error(std::string(readErrorText(error))), m_error(error) {}

DocumentError::DocumentError(std::string domain, int code, std::string localizedDescription,
                             std::optional<std::string> failureReason)
    : std::runtime_error(std::move(localizedDescription)), m_domain(std::move(domain)),
      m_code(code), m_failureReason(std::move(failureReason)) {}

namespace {

bool chainHoldsDocumentTooNew(const std::exception_ptr& error, int depth) {
    if (!error || depth > 64) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const DocumentReadError& readError) {
        if (readError.error() == ReadError::documentTooNew) {
            return true;
        }
        const auto* nested = dynamic_cast<const std::nested_exception*>(&readError);
        return nested && chainHoldsDocumentTooNew(nested->nested_ptr(), depth + 1);
    } catch (const std::nested_exception& nested) {
        return chainHoldsDocumentTooNew(nested.nested_ptr(), depth + 1);
    } catch (...) {
        return false;
    }
}

} // namespace

std::optional<DocumentError> documentTooNewPresentation(std::exception_ptr error) {
    if (!chainHoldsDocumentTooNew(error, 0)) {
        return std::nullopt;
    }
    return DocumentError(std::string(DocumentError::kPackageDomain),
                         DocumentError::kDocumentTooNewCode,
                         "Update Tallyfern to open this document",
                         std::string(readErrorText(ReadError::documentTooNew)));
}

} // namespace tallyfern
