#pragma once

#include "markup/alignment.h"

#include <QString>
#include <QStringList>
#include <vector>

// The HTML of a form and its fields, from the answers and field texts as the
// user typed them.
namespace FormMarkup {

// "<form>" with a name and an action where they are given; an empty answer
// counts as not given.
QString openingTag(const QString &formName, const QString &scriptLocation);

// A field written from a short chain of prompts. Every question is asked,
// then the answers are tested; a chain whose answers fail writes nothing.
enum class Need { Anything, Text, Number }; // Text: not empty
struct Question
{
    const char *prompt;
    const char *title;
    Need need;
};
enum class PromptedField { TextBox, PasswordBox, ScrollingBox, CheckBox, RadioButton };
struct PromptChain
{
    PromptedField kind;
    std::vector<Question> questions;
    // The field from the answers, in the order of the questions.
    QString (*field)(const QStringList &answers);
};
const std::vector<PromptChain> &promptChains();
const PromptChain &promptChain(PromptedField kind);
bool passes(const PromptChain &chain, const QStringList &answers);

// A drop-down list built one option at a time.
QString selectOpening(const QString &name);
QString selectOption(const QString &value, const QString &item);
QString selectClosing(const QString &followingText);

enum class ButtonType { Submit, Reset };
QString pushButton(Snippets::Alignment alignment, ButtonType type, const QString &name, const QString &caption);

struct ImageButtonFields
{
    QString name;
    QString location;
    QString width;
    QString height;
};
QString imageButton(Snippets::Alignment alignment, const ImageButtonFields &fields);

} // namespace FormMarkup
