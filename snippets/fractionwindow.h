#pragma once

#include "snippets/snippetwindow.h"

class QLineEdit;

// "Fraction Adder": one stacked fraction at the caret.
class FractionWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form41";
    static FractionWindow *open(PageHost &host);

private:
    explicit FractionWindow(PageHost &host);
    void add();

    QLineEdit *m_numerator;
    QLineEdit *m_denominator;
};
