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

/// How a model's expected profile is found: by Monte Carlo (random tracks, a statistical error)
/// or exactly (the reference model's quadrature, a bound on its error). The fitted model has only
/// Monte Carlo; the reference model takes the exact method unless Monte Carlo is asked for.
enum class Method { mc, exact };

/// The method a model takes when none is asked for: exact for the reference model, Monte Carlo
/// for the fitted model.
constexpr Method default_method(Model model) {
    return model == Model::reference ? Method::exact : Method::mc;
}

/// True when `model` can run with `method`: the fitted model only by Monte Carlo.
constexpr bool method_allowed(Model model, Method method) {
    return model == Model::reference || method == Method::mc;
}

/// The method's short name, as the command line, sessions and the JSON summary write it: "mc" or
/// "exact".
constexpr std::string_view method_name(Method method) {
    return method == Method::mc ? "mc" : "exact";
}

/// The method with the short name `text`; nothing for any other text.
constexpr std::optional<Method> method_from_text(std::string_view text) {
    if (text == "mc") return Method::mc;
    if (text == "exact") return Method::exact;
    return std::nullopt;
}

/// The labels of the model menu: the fitted model, the reference model's exact method and its
/// Monte Carlo method, in this order.
inline constexpr std::string_view kModelMethodLabels[] = {
    "Fitted (v1.1)", "Reference data (ICRU 49)", "Reference data (ICRU 49), Monte Carlo"};

/// The text of a model and its method as the windows show it: "Fitted (v1.1)", "Reference data
/// (ICRU 49)" (exact) or "Reference data (ICRU 49), Monte Carlo".
constexpr std::string_view model_method_label(Model model, Method method) {
    if (model == Model::fitted) return kModelMethodLabels[0];
    return kModelMethodLabels[method == Method::exact ? 1 : 2];
}

/// A model and its method, as one Model menu text names them.
struct ModelChoice {
    Model model = Model::fitted;
    Method method = Method::mc;
};

/// The model and method of a Model menu text (kModelMethodLabels) or of a model's short name or
/// label (its default method); nothing for any other text.
constexpr std::optional<ModelChoice> model_choice(std::string_view text) {
    if (text == kModelMethodLabels[2]) return ModelChoice{Model::reference, Method::mc};
    if (const auto model = model_from_text(text))
        return ModelChoice{*model, default_method(*model)};
    return std::nullopt;
}

/// What a file name carries for the model and its method: nothing for the fitted model, whose
/// file names stay as they always were, "_ref" for the reference model's exact profiles and
/// "_refmc" for its Monte Carlo ones, so that no two of them are mistaken for (or written over)
/// each other.
constexpr std::string_view model_file_suffix(Model model, Method method) {
    if (model == Model::fitted) return "";
    return method == Method::exact ? "_ref" : "_refmc";
}

}  // namespace kelvarin
