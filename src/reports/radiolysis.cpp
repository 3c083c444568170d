// Radiolysis rates G × D and the rates column of the report panels.
#include "reports/radiolysis.hpp"

#include "common/number_text.hpp"

namespace kelvarin {

std::array<double, 8> radiolysis_rates(double D) {
    std::array<double, 8> rates{};
    for (std::size_t i = 0; i < G_VALUES.size(); ++i) rates[i] = G_VALUES[i].G * D;
    return rates;
}

std::string rates_column(double D, std::string_view heading) {
    std::string out(heading);
    const auto rates = radiolysis_rates(D);
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (i > 0) out += "\n\n";
        out += sci_notation(rates[i], 3);
    }
    return out;
}

}  // namespace kelvarin
