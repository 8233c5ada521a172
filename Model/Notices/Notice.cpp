#include "Model/Notices/Notice.h"

#include "Platform/Hashing.h"

#include <ostream>

namespace tallyfern {

Notice::Notice(std::string ruleId, std::string itemId, NoticeType type, Day triggerDay,
               Day referenceDay, std::optional<ProposedChange> proposedChange,
               std::optional<Decimal> billDueAmount, std::optional<Currency> billDueCurrency,
               std::optional<Decimal> currentBalance, std::optional<Currency> balanceCurrency,
               std::optional<std::string> paymentId)
    : m_ruleId(std::move(ruleId)), m_itemId(std::move(itemId)), m_type(type),
      m_triggerDay(triggerDay), m_referenceDay(referenceDay),
      m_proposedChange(std::move(proposedChange)), m_billDueAmount(billDueAmount),
      m_billDueCurrency(billDueCurrency), m_currentBalance(currentBalance),
      m_balanceCurrency(balanceCurrency), m_paymentId(std::move(paymentId)) {}

std::string Notice::id() const {
    std::string id = m_ruleId + "_" + m_referenceDay.description();
    if (m_paymentId) {
        id += "_" + *m_paymentId;
    }
    return id;
}

std::size_t Notice::hash() const {
    return hashValues(m_ruleId, m_itemId, m_type, m_triggerDay, m_referenceDay, m_proposedChange,
                      m_billDueAmount, m_billDueCurrency, m_currentBalance, m_balanceCurrency,
                      m_paymentId);
}

std::ostream& operator<<(std::ostream& out, const Notice& notice) {
    out << "Notice(" << notice.id() << ", " << code(notice.type()) << ", trigger "
        << notice.triggerDay();
    if (notice.proposedChange()) {
        out << ", " << *notice.proposedChange();
    }
    if (notice.billDueAmount()) {
        out << ", due " << *notice.billDueAmount();
    }
    if (notice.currentBalance()) {
        out << ", balance " << *notice.currentBalance();
    }
    return out << ")";
}

} // namespace tallyfern
