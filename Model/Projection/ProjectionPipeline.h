#pragma once

// The projection query: selects items with an item query of one day, projects their payments
// over `months` monthly periods from `begin` with taxes under `taxProfile`, applies the
// projection rules of `profile` when there is one, and answers with five series (income,
// withdrawal, expense, contribution and tax) read from the standard pool of each period.
//
// Policies:
// - An invalid query is never run: its outcome is `unavailable`, and `validate()` lists why.
// - Taxes are annualized under the year of `begin`; a horizon other than twelve months is taxed
//   at yearly rates (see Projector.h).
// - The rows' resolved day stands for "today" where the projection pass needs it (the dividend
//   yield of a paying holding): today's rows for a live query, and a stored snapshot's own day
//   for an earlier one, so the answer for a stored day never drifts with the clock.
// - Equality and hashing cover all five fields: the snapshot provider caches outcomes by query.
// Evaluation is pure over the rows the provider hands in; main thread only, like the provider.

#include "Model/Pipelines/ItemPipeline.h"
#include "Model/Pipelines/SeriesFrame.h"
#include "Model/Pipelines/ValidationIssue.h"
#include "Model/Projection/Projection.h"
#include "Model/Projection/ProjectorResults.h"
#include "Model/Taxes/TaxProfile.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tallyfern {

// The outcome of a projection query: the series, or why there are none yet.
class ProjectionPipelineEvaluation {
public:
    [[nodiscard]] static ProjectionPipelineEvaluation frame(SeriesFrame frame) {
        return ProjectionPipelineEvaluation(std::move(frame));
    }
    [[nodiscard]] static ProjectionPipelineEvaluation unavailable() {
        return ProjectionPipelineEvaluation(Loading::unavailable);
    }
    [[nodiscard]] static ProjectionPipelineEvaluation loading() {
        return ProjectionPipelineEvaluation(Loading::loading);
    }

    // The series of a `frame` outcome; nothing otherwise.
    [[nodiscard]] const SeriesFrame* frame() const { return std::get_if<SeriesFrame>(&m_value); }
    [[nodiscard]] bool isLoading() const { return state() == Loading::loading; }
    [[nodiscard]] bool isUnavailable() const { return state() == Loading::unavailable; }

    friend bool operator==(const ProjectionPipelineEvaluation&,
                           const ProjectionPipelineEvaluation&) = default;

private:
    explicit ProjectionPipelineEvaluation(std::variant<SeriesFrame, Loading> value)
        : m_value(std::move(value)) {}
    [[nodiscard]] std::optional<Loading> state() const {
        const Loading* loading = std::get_if<Loading>(&m_value);
        return loading ? std::optional<Loading>(*loading) : std::nullopt;
    }

    std::variant<SeriesFrame, Loading> m_value;
};

struct ProjectionPipeline {
    using Evaluation = ProjectionPipelineEvaluation;
    using Output = ProjectionPipelineEvaluation;

    ItemPipeline from;
    Day begin;
    std::int64_t months = 12;
    std::optional<TaxProfile> taxProfile;
    std::optional<ProjectionProfile> profile;

    // The nested query's issues (prefixed "from"), then "projectionpipeline.months.positive".
    [[nodiscard]] std::vector<ValidationIssue> validate() const;
    [[nodiscard]] Evaluation evaluate(const ItemSnapshotProvider& provider) const;
    [[nodiscard]] Evaluation loadingOutput() const { return Evaluation::loading(); }
    [[nodiscard]] static bool isSettled(const Evaluation& output) {
        return output.frame() != nullptr;
    }
    // One row per period and non-zero metric: day = the period's first day, group = the
    // metric's raw value, in the currency of `from`.
    [[nodiscard]] SeriesFrame makeSeries(const ProjectorResults& results) const;

    friend bool operator==(const ProjectionPipeline&, const ProjectionPipeline&) = default;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::ProjectionPipeline> {
    std::size_t operator()(const tallyfern::ProjectionPipeline& pipeline) const noexcept;
};
