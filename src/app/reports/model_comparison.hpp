// What both report windows show of the model that made them, and the other model's line that a
// researcher can add beside it.
#pragma once

#include <QColor>
#include <QString>

#include "model/models.hpp"

class QCPGraph;

namespace kelvarin {

class PlotView;

/// The model a report window compares with: the one that did not make the report.
constexpr Model other_model(Model model) {
    return model == Model::fitted ? Model::reference : Model::fitted;
}

/// The model's label as the windows show it: "Fitted (v1.1)", "Reference data (ICRU 49)".
QString label_of(Model model);

/// "Model: Fitted (v1.1)": the text that names the model on a report's plots.
QString model_note(Model model);

/// Writes model_note(model) into the upper left corner of the plot area of `plot`.
void show_model_note(PlotView& plot, Model model);

/// Text of the action that adds the other model's line: "Compare with Reference data (ICRU 49)".
QString compare_text(Model other);

/// Colour of the other model's line: dark orange, dashed, beside the blue of the report's own.
inline const QColor kCompareColour{0xd9, 0x5f, 0x02};

/// Draws `line` dashed in the comparison colour and shows or hides it with its legend entry.
void style_comparison(QCPGraph* line);
void show_comparison(PlotView& plot, QCPGraph* line, bool visible);

}  // namespace kelvarin
