/*
 * Table-driven test of Snippets::readsAsNumber. Each row pairs a text with whether it must read as
 * a number. Accepted: blanks or tabs around the number, one sign, a decimal point at either end,
 * exponents, and &H hexadecimal or &O octal prefixes. Rejected: empty or blank text, a leading
 * newline, thousands commas, units, 0x, &B, a sign before &H, and a fraction after hexadecimal
 * digits.
 */
#include "markup/numbertest.h"

#include <QTest>

class NumberTestTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        const struct
        {
            const char *text;
            bool number;
        } cases[] = {
            // Plain and signed decimals, blanks around them.
            {"12", true}, {"0", true}, {" 12 ", true}, {"\t7\t", true}, {"+3", true}, {"-0.5", true},
            {".5", true}, {"5.", true}, {"  -12.75  ", true},
            // Exponents.
            {"1e3", true}, {"2.5E-2", true}, {"1E+3", true}, {"-.5e1", true},
            // Hexadecimal and octal.
            {"&H1F", true}, {"&hff", true}, {" &HdeadBEEF ", true}, {"&O17", true}, {"&o7", true},
            // Nothing, or nothing but blanks.
            {"", false}, {" ", false}, {"\t \t", false},
            // Not numbers.
            {"abc", false}, {"1.2.3", false}, {"--1", false}, {"+-1", false}, {"1e", false}, {"1e+", false},
            {"e3", false}, {".", false}, {"+", false}, {"-.", false}, {".e1", false}, {"1 2", false},
            {"12px", false}, {"1,000", false}, {"1e3.5", false}, {"0x1F", false},
            {"&H", false}, {"&O", false}, {"&HG1", false}, {"&O8", false}, {"&17", false}, {"-&H1F", false},
            {"&H1F.5", false}, {"&B101", false}, {"\n5", false},
        };
        // The row name is the text in quotes, so the empty and blank-only rows stay apart and
        // readable in the test log.
        for (const auto &c : cases)
            QTest::newRow(QByteArray("\"") + c.text + "\"") << QString::fromLatin1(c.text) << c.number;
    }
    void readsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(Snippets::readsAsNumber(text), number);
    }
};

QTEST_APPLESS_MAIN(NumberTestTest)
#include "numbertest_test.moc"
