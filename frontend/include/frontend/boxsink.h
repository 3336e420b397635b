// The hooks through which a test sees the message boxes that a front end would show, without a
// modal loop: while a sink lives, the front end's box hands its arguments to it instead.
#pragma once

#include "passport/check.h"

#include <functional>
#include <string>

namespace frontend {

using QuestionAnswer = std::function<bool(const std::string& text, const std::string& caption)>;

// The sinks in place now; empty when the boxes are to be shown.
const passport::MessageBoxFn& MessageBoxSink();
const QuestionAnswer& QuestionSink();

// While it lives, the front end's message box (one OK button) hands its arguments to `sink`.
// Sinks nest.
class ScopedMessageBoxSink {
public:
    explicit ScopedMessageBoxSink(passport::MessageBoxFn sink);
    ~ScopedMessageBoxSink();
    ScopedMessageBoxSink(const ScopedMessageBoxSink&) = delete;
    ScopedMessageBoxSink& operator=(const ScopedMessageBoxSink&) = delete;

private:
    passport::MessageBoxFn previous_;
};

// While it lives, the front end's Yes/No question hands its arguments to `answer` and gives its
// result. Sinks nest.
class ScopedQuestionSink {
public:
    explicit ScopedQuestionSink(QuestionAnswer answer);
    ~ScopedQuestionSink();
    ScopedQuestionSink(const ScopedQuestionSink&) = delete;
    ScopedQuestionSink& operator=(const ScopedQuestionSink&) = delete;

private:
    QuestionAnswer previous_;
};

} // namespace frontend
