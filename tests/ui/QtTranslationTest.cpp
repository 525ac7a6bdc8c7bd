// Qt's own texts in the Russian interface: the translation of Qt's base module, where the system
// has it, and an unchanged start where it has not.

#include "ui/QtTranslation.h"
#include "fixtures/TempFolder.h"
#include "ui/QtText.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

QString cancelText() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslation, TheRussianInterfaceGetsQtsRussianTextsAndTheEnglishOneQtsOwn) {
    ASSERT_TRUE(QFile::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_ru.qm")))
        << "Qt's translations are missing (scripts/deps.sh installs qt6-translations-l10n)";
    ASSERT_EQ(cancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(InstallQtTranslation(InterfaceLanguage::English), nullptr);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    {
        const auto translation = InstallQtTranslation(InterfaceLanguage::Russian);
        ASSERT_NE(translation, nullptr);
        EXPECT_EQ(cancelText(), QStringLiteral("Отмена"));
        // The buttons of the program's message boxes.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vantor"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
                  QStringLiteral("Да"));
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')),
                  QStringLiteral("Нет"));
    }
    // Gone with its translator.
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

TEST(QtTranslation, WithoutQtsTranslationTheTextsStayQtsOwn) {
    test::TempFolder empty;
    EXPECT_EQ(InstallQtTranslation(InterfaceLanguage::Russian, toQString(empty.path())), nullptr);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace vantor
