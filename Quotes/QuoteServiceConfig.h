#pragma once

// Where the quote provider finds the outside quote service, and the bounds of its requests. The
// application uses the defaults; tests point all three addresses at a fake service on loopback.
// Each address is a scheme, host and optional port, without a trailing "/".

#include "Quotes/HttpClient.h"

#include <string>

namespace tallyfern {

struct QuoteServiceConfig {
    // The web site whose cookie page hands out the cookies that go with the crumb.
    std::string webSite = "https://finance.yahoo.com";
    // Batch quotes and charts.
    std::string firstQueryHost = "https://query1.finance.yahoo.com";
    // The crumb.
    std::string secondQueryHost = "https://query2.finance.yahoo.com";
    HttpLimits limits;
};

} // namespace tallyfern
