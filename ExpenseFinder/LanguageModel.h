#pragma once

// The on-device language model, as the expense finder uses it: an availability test and one
// request per session (instructions, a prompt and a generation schema built at run time), whose
// answer is the generated content as JSON text.
//
// This platform has no on-device model, so the default model reports itself unavailable and the
// expense finder carries on without it. A real model plugs in behind the same interface.
// respond() runs on the caller's (background) thread and may block; it throws
// LanguageModelError for any failure of the model, cancellation included.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyfern {

class LanguageModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A guided-generation schema: one object of string-choice properties. Every property refers by
// name to one of the enumerations among the dependencies.
struct GenerationSchema {
    struct Enumeration {
        std::string name;
        std::optional<std::string> description;
        std::vector<std::string> choices;
        friend bool operator==(const Enumeration&, const Enumeration&) = default;
    };
    struct Property {
        std::string name;
        std::string description;
        std::string schemaReference; // the name of an enumeration
        bool isOptional = false;
        friend bool operator==(const Property&, const Property&) = default;
    };
    struct Object {
        std::string name;
        std::string description;
        std::vector<Property> properties;
        friend bool operator==(const Object&, const Object&) = default;
    };

    Object root;
    std::vector<Enumeration> dependencies;

    // The complete schema; throws LanguageModelError for a reference that names no dependency,
    // two properties of one name or an enumeration without choices.
    static GenerationSchema make(Object root, std::vector<Enumeration> dependencies);

    friend bool operator==(const GenerationSchema&, const GenerationSchema&) = default;
};

// Sampling settings; absent values leave the model's defaults.
struct GenerationOptions {
    std::optional<std::string> sampling;
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
    friend bool operator==(const GenerationOptions&, const GenerationOptions&) = default;
};

struct LanguageModelRequest {
    std::string instructions;
    std::string prompt;
    GenerationSchema schema;
    bool includeSchemaInPrompt = true;
    GenerationOptions options{};
};

class LanguageModel {
public:
    virtual ~LanguageModel() = default;
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // Answers one request in a session of its own; the result is the generated content as JSON.
    virtual std::string respond(const LanguageModelRequest& request) = 0;
};

// The model of a platform without one.
class UnavailableLanguageModel final : public LanguageModel {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
    std::string respond(const LanguageModelRequest&) override {
        throw LanguageModelError("The on-device language model is not available.");
    }
};

// The system's model: on this platform the unavailable one. Shared and stateless.
[[nodiscard]] std::shared_ptr<LanguageModel> defaultLanguageModel();

} // namespace tallyfern
