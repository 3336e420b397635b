/*
 * Keeps one program-wide slot for each kind of box, which a scoped object fills on construction
 * and restores on destruction. As each object holds the sink it displaced, nested ones must end in
 * reverse order of creation. A slot starts empty and is empty again once the outermost object has
 * gone.
 */
#include "frontend/boxsink.h"

#include <utility>

namespace frontend {

namespace {

passport::MessageBoxFn& CurrentBoxSink()
{
    static passport::MessageBoxFn sink;
    return sink;
}

QuestionAnswer& CurrentQuestionSink()
{
    static QuestionAnswer sink;
    return sink;
}

} // namespace

const passport::MessageBoxFn& MessageBoxSink()
{
    return CurrentBoxSink();
}

const QuestionAnswer& QuestionSink()
{
    return CurrentQuestionSink();
}

ScopedMessageBoxSink::ScopedMessageBoxSink(passport::MessageBoxFn sink)
    : previous_(std::exchange(CurrentBoxSink(), std::move(sink)))
{}

ScopedMessageBoxSink::~ScopedMessageBoxSink()
{
    CurrentBoxSink() = std::move(previous_);
}

ScopedQuestionSink::ScopedQuestionSink(QuestionAnswer answer)
    : previous_(std::exchange(CurrentQuestionSink(), std::move(answer)))
{}

ScopedQuestionSink::~ScopedQuestionSink()
{
    CurrentQuestionSink() = std::move(previous_);
}

} // namespace frontend
