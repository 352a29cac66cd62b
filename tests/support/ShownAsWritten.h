#pragma once

#include <gtest/gtest.h>

#include <QLabel>

namespace pb::testfixture {

// A label showing a text from outside (the server, a settings or language file, the game folder)
// shows its characters, markup and all: left to guess, a label draws "<b>x</b>" as a bold "x" (and
// loads the images a rich text names).
inline void expectShownAsWritten(const QLabel* label, const QString& written)
{
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), written);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // As drawn: wide enough for every character written, the tags' included.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(written));
}

} // namespace pb::testfixture
