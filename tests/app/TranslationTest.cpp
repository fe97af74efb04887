// SPDX-License-Identifier: MIT
// Velmo in the desktop's language: the windows as drawn under a German
// desktop, LANGUAGE choosing another, and every label of the translated
// windows shown whole in its frame. (Under the C locale every text is the
// English one: the rest of the suite runs there.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/support/Translation.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;
using Labels = std::vector<std::string>;

class Translated : public VelmoFixture {
 protected:
  // The desktop's locale as a session sets it, read again as a start reads it.
  static void Speak(const char* lang, const char* language = nullptr) {
    setenv("LANG", lang, 1);
    if (language) setenv("LANGUAGE", language, 1);
    else unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    Translation::Start();
  }
  ~Translated() override { Speak("C.UTF-8"); }

  // Starts Velmo under `locale`, runs `steps` once the form shows and ends it.
  void RunIn(const char* locale, const std::function<void()>& steps) {
    SCOPED_TRACE(locale);
    Speak(locale);
    Start();
    Run([&] {
      ASSERT_TRUE(WaitForText("T_from", kSender));
      steps();
    });
    End();
  }

  // Where the buttons of the recipient and server menus end: each is as
  // wide as its label and must not cover more of the field beside it than
  // the English one does.
  static std::vector<int> MenuFieldEdges() {
    std::vector<int> edges;
    for (int nth : {0, 1}) {
      TD::LabelRoom label;
      EXPECT_TRUE(TD::ReadLabelRoom("M_To", &label, nth));
      edges.push_back(label.right);
    }
    return edges;
  }

  // Every label of the views named in `names` (a name twice for its
  // second view) shows whole in its frame.
  static void ExpectWhole(const std::vector<const char*>& names) {
    std::vector<std::string> seen;
    for (const char* name : names) {
      int nth = 0;
      for (const std::string& before : seen) nth += before == name ? 1 : 0;
      seen.push_back(name);
      TD::LabelRoom label;
      ASSERT_TRUE(TD::ReadLabelRoom(name, &label, nth)) << name;
      EXPECT_LE(label.needed, label.room)
          << name << " cuts \"" << label.text << "\" " << label.needed << " " << label.room;
    }
  }
};

TEST_F(Translated, UnderAGermanDesktopTheWindowSpeaksGerman) {
  Speak("de_DE.UTF-8");
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_from", kSender));
    EXPECT_EQ(TD::TitlesShownInBar("M_velmo"), (Labels{"Datei", "Ansicht", "Einstellungen"}));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"Datei"}), (Labels{"Über Velmo", "Entwürfe", "Datei anhängen…",
                                                            "Später senden", "Postausgang", "Beenden"}));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"Einstellungen"}),
              (Labels{"Konfiguration", "Neuen Kontakt anlegen"}));
    EXPECT_EQ(TD::Text("B_send"), "S E N D E N");
    EXPECT_EQ(TD::Text("B_send_quit"), "Senden & Beenden");
    TD::LabelRoom subject;
    ASSERT_TRUE(TD::ReadLabelRoom("T_subject", &subject));
    EXPECT_EQ(subject.text, "Betreff :");
    // Qt's own words too, where the system has Qt's catalogues.
    ASSERT_TRUE(TD::Type("T_msg", "Hallo"));
    const Labels menu = TD::TextMenuLabels("T_msg", "Hallo");
    EXPECT_NE(std::find_if(menu.begin(), menu.end(),
                           [](const std::string& l) { return l.rfind("Kopieren", 0) == 0; }),
              menu.end())
        << ::testing::PrintToString(menu);

    // A send without a recipient stops in words of the desktop's language.
    ASSERT_TRUE(TD::Press("B_send"));
    StatusBarReading bar;
    EXPECT_TRUE(TD::WaitFor([&] {
      return TD::ReadStatusBar("SB_status_sent", &bar) && bar.trailingText == "Kein Empfänger";
    })) << bar.trailingText;
    EXPECT_EQ(bar.label, "Nachricht wird gesendet");

    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Datei", "Über Velmo"}));
    AlertReading about;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&about); }));
    EXPECT_EQ(about.text.rfind("Velmo V0.9.0\nEin ganz einfaches Programm zum Senden von Mails.\n\n", 0), 0u)
        << about.text;
    EXPECT_EQ(about.buttons, Labels{"OK"});
    ASSERT_TRUE(TD::AnswerAlert(0));
  });
}

TEST_F(Translated, LanguageChoosesOverTheLocale) {
  Speak("de_DE.UTF-8", "fr");
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_from", kSender));
    EXPECT_EQ(TD::TitlesShownInBar("M_velmo"), (Labels{"Fichier", "Affichage", "Préférences"}));
    EXPECT_EQ(TD::Text("B_send"), "E N V O Y E R");
  });
}

// The attached files' list, its total and the form's word on a file it
// cannot attach, in the desktop's language and its plural.
TEST_F(Translated, TheAttachedFilesSpeakTheDesktopsLanguage) {
  const struct {
    const char* locale;
    Labels rows;
    const char* total;
    const char* notAttached;
    const char* spokenRemove;
  } cases[] = {
      {"de_DE.UTF-8",
       {"notes.txt  (12 Byte)", "photo.jpg  (340 KiB)"},
       "2 Dateien, 340 KiB",
       "Nicht angehängt: relative.txt: kein absoluter Pfad",
       "Entfernen notes.txt  (12 Byte)"},
      {"pl_PL.UTF-8",
       {"notes.txt  (12 bajtów)", "photo.jpg  (340 KiB)"},
       "2 pliki, 340 KiB",
       "Nie załączono: relative.txt: to nie jest ścieżka bezwzględna",
       "Usuń notes.txt  (12 bajtów)"},
  };
  fHome.WriteFile("files/notes.txt", "twelve bytes");
  fHome.WriteFile("files/photo.jpg", std::string(340 * 1024, 'x'));
  for (const auto& c : cases) {
    RunIn(c.locale, [&] {
      BMessage attach(MSG_ATTACH_FILES);
      for (const char* name : {"notes.txt", "photo.jpg"})
        attach.AddString("path", (fHome.Home() + "/files/" + name).c_str());
      attach.AddString("path", "relative.txt");
      Window()->PostMessage(&attach, View());
      EXPECT_TRUE(TD::WaitFor([&] { return TD::ListRows("L_attachments") == c.rows; }))
          << ::testing::PrintToString(TD::ListRows("L_attachments"));
      EXPECT_TRUE(WaitForText("S_attachments_total", c.total));
      StatusBarReading bar;
      EXPECT_TRUE(TD::WaitFor([&] {
        return TD::ReadStatusBar("SB_status_sent", &bar) && bar.trailingText == c.notAttached;
      })) << bar.trailingText;
      std::string spoken;
      ASSERT_TRUE(TD::PressRowButton("L_attachments", 0, &spoken));
      EXPECT_EQ(spoken, c.spokenRemove);
      // The form left empty, so that the next start restores no draft.
      ASSERT_TRUE(TD::WaitFor([&] { return TD::ListRows("L_attachments").size() == 1; }));
      ASSERT_TRUE(TD::PressRowButton("L_attachments", 0, &spoken));
      ASSERT_TRUE(TD::WaitFor([&] { return TD::ListRows("L_attachments").empty(); }));
    });
  }
}

// The frames are the English layout's, scaled by the desktop's font: each
// language's words must fit them.
TEST_F(Translated, EveryLabelOfTheTranslatedWindowsShowsWhole) {
  const struct {
    const char* locale;
    Labels configuration;  // the menu path to the configuration window
    const char* configTitle;
    Labels outbox;
    const char* outboxTitle;
  } cases[] = {
      // English first: the layout the others are held to.
      {"C.UTF-8", {"Preferences", "Configuration"}, "Velmo Configuration", {"File", "Outbox"}, "Outbox"},
      {"de_DE.UTF-8",
       {"Einstellungen", "Konfiguration"},
       "Velmo-Einstellungen",
       {"Datei", "Postausgang"},
       "Postausgang"},
      {"fr_FR.UTF-8",
       {"Préférences", "Configuration"},
       "Configuration de Velmo",
       {"Fichier", "Boîte d'envoi"},
       "Boîte d'envoi"},
      {"es_ES.UTF-8",
       {"Preferencias", "Configuración"},
       "Configuración de Velmo",
       {"Archivo", "Bandeja de salida"},
       "Bandeja de salida"},
      {"pl_PL.UTF-8",
       {"Ustawienia", "Konfiguracja"},
       "Konfiguracja Velmo",
       {"Plik", "Skrzynka nadawcza"},
       "Skrzynka nadawcza"},
      {"ja_JP.UTF-8", {"設定", "構成"}, "Velmo の設定", {"ファイル", "送信トレイ"}, "送信トレイ"},
  };
  std::vector<int> englishEdges;
  for (const auto& c : cases) {
    RunIn(c.locale, [&] {
      ExpectWhole({"T_from", "T_subject", "T_port", "SB_status_sent", "B_send", "B_send_quit"});
      const std::vector<int> edges = MenuFieldEdges();
      if (englishEdges.empty()) englishEdges = edges;
      EXPECT_LE(edges[0], englishEdges[0]) << "the recipient menu covers the To field";
      EXPECT_LE(edges[1], englishEdges[1]) << "the server menu covers the Server field";
      ASSERT_TRUE(TD::PickMenuItem("M_velmo", c.configuration));
      ASSERT_TRUE(TD::WaitFor([&] { return TD::IsShown(c.configTitle); }));
      ExpectWhole({"RemoveServer", "ModServer", "AddServer", "TitleNick", "TitleHostname", "TitlePort",
                   "MF_Encoding", "SaveConfig", "CloseConfig", "Mimecheckbox", "KeepSentCheckBox",
                   "QueueCheckBox", "TitleSignature", "SpellingCheckBox", "SpellingNote",
                   "MF_SpellingLanguage"});
      ASSERT_TRUE(TD::CloseWindow(c.configTitle));
      ASSERT_TRUE(TD::PickMenuItem("M_velmo", c.outbox));
      ASSERT_TRUE(TD::WaitFor([&] { return TD::IsShown(c.outboxTitle); }));
      ExpectWhole({"OutboxSendNow", "OutboxDelete"});
    });
  }
}

}  // namespace
