#include "Model/Notices/NoticeRule.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Hashing.h"

namespace tallyfern {

NoticeRule::NoticeRule(std::string ruleId, std::string itemId, NoticeType type, bool enabled,
                       std::optional<std::int64_t> daysBefore,
                       std::optional<Decimal> lastSeenDividendValue,
                       std::optional<Day> snoozedUntil,
                       std::optional<Day> lastDismissedReferenceDay,
                       std::optional<Decimal> rejectedDividendValue)
    : ruleId(std::move(ruleId)), itemId(std::move(itemId)), type(type), enabled(enabled),
      daysBefore(daysBefore), lastSeenDividendValue(lastSeenDividendValue),
      snoozedUntil(snoozedUntil), lastDismissedReferenceDay(lastDismissedReferenceDay),
      rejectedDividendValue(rejectedDividendValue) {}

void NoticeRule::encode(KeyedEncoder& encoder) const {
    encoder.encode("id", ruleId);
    encoder.encode("iid", itemId);
    encoder.encode("t", type);
    encoder.encode("on", enabled);
    encoder.encodeIfPresent("db", daysBefore);
    encoder.encodeIfPresent("ldv", lastSeenDividendValue);
    encoder.encodeIfPresent("sn", snoozedUntil);
    encoder.encodeIfPresent("ldr", lastDismissedReferenceDay);
    encoder.encodeIfPresent("rdv", rejectedDividendValue);
    if (modified != Instant::distantPast()) {
        encoder.encode("lm", modified);
    }
    if (!dismissedPaymentDays.empty()) {
        KeyedEncoder days = encoder.nestedKeyed("ldp");
        for (const auto& [paymentId, day] : dismissedPaymentDays) {
            days.encode(paymentId, day);
        }
    }
}

NoticeRule NoticeRule::decode(const KeyedDecoder& decoder) {
    NoticeRule rule;
    rule.ruleId = decoder.decode<std::string>("id");
    rule.itemId = decoder.decode<std::string>("iid");
    rule.type = decoder.decode<NoticeType>("t");
    rule.enabled = decoder.decodeIfPresent<bool>("on").value_or(true);
    rule.daysBefore = decoder.decodeIfPresent<std::int64_t>("db");
    rule.lastSeenDividendValue = decoder.decodeIfPresent<Decimal>("ldv");
    rule.snoozedUntil = decoder.decodeIfPresent<Day>("sn");
    rule.lastDismissedReferenceDay = decoder.decodeIfPresent<Day>("ldr");
    rule.rejectedDividendValue = decoder.decodeIfPresent<Decimal>("rdv");
    rule.modified = decoder.decodeIfPresent<Instant>("lm").value_or(Instant::distantPast());
    if (const auto slot = decoder.decoderIfPresent("ldp"); slot && !slot->isNull()) {
        const KeyedDecoder days = slot->keyed();
        for (const std::string& paymentId : days.keys()) {
            rule.dismissedPaymentDays.insert_or_assign(paymentId, days.decode<Day>(paymentId));
        }
    }
    return rule;
}

void NoticeRule::recordDismissal(const std::optional<std::string>& paymentId,
                                 const Day& referenceDay, const Day& today) {
    lastDismissedReferenceDay = referenceDay;
    std::erase_if(dismissedPaymentDays,
                  [&today](const auto& entry) { return entry.second < today; });
    if (paymentId) {
        dismissedPaymentDays.insert_or_assign(*paymentId, referenceDay);
    }
}

bool NoticeRule::isDismissed(const std::optional<std::string>& paymentId,
                             const Day& referenceDay) const {
    if (paymentId && !dismissedPaymentDays.empty()) {
        const auto found = dismissedPaymentDays.find(*paymentId);
        return found != dismissedPaymentDays.end() && found->second == referenceDay;
    }
    return lastDismissedReferenceDay == referenceDay;
}

} // namespace tallyfern

std::size_t
std::hash<tallyfern::NoticeRule>::operator()(const tallyfern::NoticeRule& rule) const noexcept {
    std::size_t seed = tallyfern::hashValues(
        rule.ruleId, rule.itemId, rule.type, rule.enabled, rule.daysBefore,
        rule.lastSeenDividendValue, rule.snoozedUntil, rule.lastDismissedReferenceDay,
        rule.rejectedDividendValue, rule.modified.secondsSinceReferenceDate);
    for (const auto& [paymentId, day] : rule.dismissedPaymentDays) {
        tallyfern::hashCombine(seed, tallyfern::hashValues(paymentId, day));
    }
    return seed;
}
