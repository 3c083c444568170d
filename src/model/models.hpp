// The two transport models a report can be made with, and their names.
#pragma once

#include <optional>
#include <string_view>

namespace kelvarin {

/// A transport model. The fitted model is the program's own from the start and stays the
/// default, so that earlier results remain reproducible; the reference model follows alphas on
/// the ICRU Report 49 stopping data with isotropic emission and exact CSDA deposits.
enum class Model { fitted, reference };

/// Every model, the default first.
inline constexpr Model kModels[] = {Model::fitted, Model::reference};

/// The labels of the models in the order of kModels, as a menu lists them.
inline constexpr std::string_view kModelLabels[] = {"Fitted (v1.1)", "Reference data (ICRU 49)"};

/// The text of the model as the windows show it: "Fitted (v1.1)" or
/// "Reference data (ICRU 49)".
constexpr std::string_view model_label(Model model) {
    return kModelLabels[model == Model::fitted ? 0 : 1];
}

/// The model's short name, as the command line and the JSON summary write it: "fitted" or
/// "reference".
constexpr std::string_view model_name(Model model) {
    return model == Model::fitted ? "fitted" : "reference";
}

/// The model with the short name or the label `text`; nothing for any other text.
constexpr std::optional<Model> model_from_text(std::string_view text) {
    for (const Model m : kModels)
        if (text == model_name(m) || text == model_label(m)) return m;
    return std::nullopt;
}

/// What a file name carries for the model: nothing for the fitted model, whose file names stay
/// as they always were, "_ref" for the reference model, so that its files are never mistaken for
/// (or written over) the fitted model's.
constexpr std::string_view model_file_suffix(Model model) {
    return model == Model::fitted ? "" : "_ref";
}

}  // namespace kelvarin
