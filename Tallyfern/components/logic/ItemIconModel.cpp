/*
 * Picks the icon for an item row by trying sources in turn: the web icon of the host read from the
 * item's name, then a symbol from the keyword table, then an empty square or nothing. The subtype
 * is tested first, so the name of an item that may not show an icon is not searched at all. The
 * choice for one row and the question about a whole list share the host check and the keyword
 * search, but the list question admits fewer subtypes. Whether an icon is held is asked of the
 * caller's function; no state is kept here.
 */
#include "Tallyfern/components/logic/ItemIconModel.h"

#include "Model/Records/UnicodeText.h"
#include "Tallyfern/components/logic/FaviconDomain.h"

namespace tallyfern {
namespace {

// The first row found in the name wins, so a keyword that contains another takes effect only when
// it stands above it. "Physical therapy" gives figure.walk because its row comes before "therapy",
// and "preschool" comes before "school" for the same reason. Order also decides between unrelated
// keywords: "Cell phone" gives phone, not iphone, since "phone" stands above "cell".
constexpr ItemIconKeyword kKeywords[] = {
    {"chiropractic", "figure.walk"},
    {"chiropractor", "figure.walk"},
    {"physical therapy", "figure.walk"},
    {"dentist", "mouth"},
    {"dental", "mouth"},
    {"orthodont", "mouth"},
    {"doctor", "cross.case"},
    {"medical", "cross.case"},
    {"hospital", "cross.case"},
    {"clinic", "cross.case"},
    {"urgent care", "cross.case"},
    {"pharmacy", "pills"},
    {"prescription", "pills"},
    {"therapy", "brain.head.profile"},
    {"counseling", "brain.head.profile"},
    {"vision", "eye"},
    {"eye care", "eye"},
    {"optometrist", "eye"},
    {"veterinar", "pawprint"},
    {"vet ", "pawprint"},
    {"pet", "pawprint"},
    {"grocery", "cart"},
    {"groceries", "cart"},
    {"supermarket", "cart"},
    {"restaurant", "fork.knife"},
    {"dining", "fork.knife"},
    {"takeout", "fork.knife"},
    {"coffee", "cup.and.saucer"},
    {"cafe", "cup.and.saucer"},
    {"bakery", "birthday.cake"},
    {"gas ", "fuelpump"},
    {"gasoline", "fuelpump"},
    {"fuel", "fuelpump"},
    {"parking", "parkingsign"},
    {"toll", "road.lanes"},
    {"car wash", "car"},
    {"auto ", "car"},
    {"mechanic", "wrench.and.screwdriver"},
    {"oil change", "wrench.and.screwdriver"},
    {"tire", "wrench.and.screwdriver"},
    {"electric", "bolt"},
    {"power", "bolt"},
    {"water bill", "drop"},
    {"water utility", "drop"},
    {"sewer", "drop"},
    {"trash", "trash"},
    {"garbage", "trash"},
    {"waste", "trash"},
    {"lawn", "leaf"},
    {"landscap", "leaf"},
    {"pest control", "ant"},
    {"cleaning", "sparkles"},
    {"housekeep", "sparkles"},
    {"storage", "shippingbox"},
    {"moving", "shippingbox"},
    {"gym", "dumbbell"},
    {"fitness", "dumbbell"},
    {"yoga", "figure.mind.and.body"},
    {"pilates", "figure.mind.and.body"},
    {"martial art", "figure.martial.arts"},
    {"swim", "figure.pool.swim"},
    {"daycare", "figure.and.child.holdinghands"},
    {"childcare", "figure.and.child.holdinghands"},
    {"preschool", "figure.and.child.holdinghands"},
    {"tuition", "graduationcap"},
    {"school", "graduationcap"},
    {"university", "graduationcap"},
    {"college", "graduationcap"},
    {"tutoring", "book"},
    {"lesson", "music.note"},
    {"haircut", "scissors"},
    {"salon", "scissors"},
    {"barber", "scissors"},
    {"spa", "sparkle"},
    {"massage", "sparkle"},
    {"nail", "hand.raised"},
    {"hotel", "bed.double"},
    {"airbnb", "bed.double"},
    {"flight", "airplane"},
    {"airline", "airplane"},
    {"travel", "suitcase"},
    {"vacation", "suitcase"},
    {"attorney", "building.columns"},
    {"lawyer", "building.columns"},
    {"legal", "building.columns"},
    {"accountant", "doc.text"},
    {"tax prep", "doc.text"},
    {"cpa", "doc.text"},
    {"donation", "heart"},
    {"charity", "heart"},
    {"tithe", "heart"},
    {"church", "heart"},
    {"nonprofit", "heart"},
    {"clothing", "tshirt"},
    {"clothes", "tshirt"},
    {"apparel", "tshirt"},
    {"shirt", "tshirt"},
    {"jacket", "tshirt"},
    {"coat", "tshirt"},
    {"dress", "tshirt"},
    {"shoes", "shoe.fill"},
    {"sneakers", "shoe.fill"},
    {"boots", "shoe.fill"},
    {"glasses", "eyeglasses"},
    {"sunglass", "eyeglasses"},
    {"jewelry", "sparkle"},
    {"watch", "applewatch"},
    {"handbag", "bag"},
    {"purse", "bag"},
    {"backpack", "bag"},
    {"laundry", "washer"},
    {"dry clean", "hanger"},
    {"tailor", "scissors"},
    {"print", "printer"},
    {"phone", "phone"},
    {"cell", "iphone"},
    {"mobile", "iphone"},
    {"internet", "wifi"},
    {"wifi", "wifi"},
    {"cable", "tv"},
    {"television", "tv"},
    {"newspaper", "newspaper"},
    {"magazine", "magazine"},
    {"book", "book"},
    {"subscription", "repeat"},
    {"membership", "person.crop.rectangle"},
    {"dues", "person.crop.rectangle"},
    {"license", "doc.text"},
    {"registration", "doc.text"},
    {"tax ", "doc.text"},
    {"taxes", "doc.text"},
    {"gift", "gift"},
    {"present", "gift"},
    {"birthday", "birthday.cake"},
    {"holiday", "gift"},
    {"christmas", "gift"},
};
// Pins the row count, so adding or dropping a row stops the build until this number is changed
// too.
static_assert(std::size(kKeywords) == 136);

// The narrower set, used directly by anyItemHasIcon. mayShowItemIcon builds on it, so a subtype
// added here reaches both.
bool isFaviconListSubtype(ItemSubtype subtype) {
    return subtype == ItemSubtype::expense || subtype == ItemSubtype::checking ||
           subtype == ItemSubtype::savings;
}

// Empty when the name yields no domain or the domain yields no host, so callers need a single test
// before asking for an icon.
std::optional<std::string> checkedHost(std::string_view name) {
    const auto domain = faviconDomain(name);
    return domain ? faviconHost(*domain) : std::nullopt;
}

} // namespace

// The span views a constant table, so it stays valid for the whole run.
std::span<const ItemIconKeyword> itemIconKeywordTable() {
    return kKeywords;
}

std::optional<std::string> itemIconSymbol(std::string_view itemName) {
    const std::string lower = unicode_text::lowercased(itemName);
    // The keywords are lower case, so the name is lowered once, before the search. An empty name
    // contains no keyword and gives no symbol.
    for (const ItemIconKeyword& row : kKeywords) {
        // A keyword ending in a space needs a space after it, which a substring test gives.
        if (lower.find(row.keyword) != std::string::npos) {
            return std::string(row.symbol);
        }
    }
    return std::nullopt;
}

bool mayShowItemIcon(ItemSubtype subtype) {
    return isFaviconListSubtype(subtype) || subtype == ItemSubtype::brokerageCash ||
           subtype == ItemSubtype::creditCard;
}

ItemIconChoice itemIconChoice(ItemSubtype subtype, std::string_view name, bool reserveSpace,
                              const std::function<bool(const std::string& host)>& haveFavicon) {
    if (mayShowItemIcon(subtype)) {
        // `haveFavicon` is asked at most once per call, and only for a permitted subtype with a
        // checked host. When it answers false the keyword symbol is tried instead, so the same
        // item can change from symbol to favicon on a later call.
        if (const auto host = checkedHost(name); host && haveFavicon(*host)) {
            return {ItemIconChoice::Kind::favicon, *host};
        }
        if (auto symbol = itemIconSymbol(name)) {
            return {ItemIconChoice::Kind::symbol, std::move(*symbol)};
        }
    }
    // Reached both by subtypes that may not show an icon and by names that yield none, so
    // `reserveSpace` lines up either kind of row.
    return {reserveSpace ? ItemIconChoice::Kind::space : ItemIconChoice::Kind::nothing, {}};
}

bool anyItemHasIcon(const std::vector<Item>& items,
                    const std::function<bool(const std::string& host)>& holdsFavicon) {
    for (const Item& item : items) {
        // Credit cards and brokerage cash are passed over although itemIconChoice can give them
        // icons, so a list of credit cards alone answers false.
        if (!isFaviconListSubtype(item.subtype)) {
            continue;
        }
        // The first item with an icon ends the search, so `holdsFavicon` may not be asked about
        // the items after it.
        if (const auto host = checkedHost(item.name); host && holdsFavicon(*host)) {
            return true;
        }
        if (itemIconSymbol(item.name)) {
            return true;
        }
    }
    return false;
}

} // namespace tallyfern
