#include "help_text.h"

#include <QDir>
#include <QStandardPaths>

#include "target_path.h"

namespace kolvaro::setup {

namespace {

QString Quoted(const QString& caption) {
    return QStringLiteral("„") + caption + QStringLiteral("“");
}

}  // namespace

std::vector<HelpSection> SetupHelpText(const HelpPlaces& places) {
    const QString source = places.source.isEmpty() ? QStringLiteral("/") : places.source;
    return {
        {QStringLiteral("Die Seiten des Assistenten"),
         {QStringLiteral("Willkommen: ") + Quoted(QStringLiteral("Weiter")) +
              QStringLiteral(" führt zur Wahl des Ordners, ") +
              Quoted(QStringLiteral("Abbrechen")) +
              QStringLiteral(" beendet den Assistenten, ohne etwas zu installieren."),
          QStringLiteral("Installationsverzeichnis wählen: Das Feld oben nennt den Ordner, in "
                         "den Kolvaro kommt; vorgeschlagen ist ") +
              places.target +
              QStringLiteral(". Tippen Sie einen anderen ein, oder wählen Sie unten einen Ort "
                             "und darüber einen Ordner: Kolvaro kommt dann in dessen "
                             "Unterordner „Kolvaro“. ") +
              Quoted(QStringLiteral("Zurück")) + QStringLiteral(" führt zur ersten Seite, ") +
              Quoted(QStringLiteral("Weiter")) + QStringLiteral(" startet die Installation."),
          QStringLiteral("Dateien werden kopiert: Das Programm wird kopiert, danach zeigt der "
                         "Balken einige Sekunden lang den Fortgang."),
          QStringLiteral("Die Installation ist abgeschlossen: ") +
              Quoted(QStringLiteral("Fertig")) +
              QStringLiteral(" schließt den Assistenten und legt dabei die Verknüpfungen an. "
                             "Ging die Installation schief, legt er keine an.")}},
        {QStringLiteral("Wohin was kommt"),
         {QStringLiteral("Das Programm: velmora.dat aus dem Ordner, in dem der Assistent "
                         "gestartet wurde (") +
              source +
              QStringLiteral("), kommt als velmora.exe in den gewählten Ordner; ein älteres "
                             "velmora.exe dort wird ersetzt."),
          QStringLiteral("Die Verknüpfungen ") + Quoted(QStringLiteral("Kolvaro")) +
              QStringLiteral(": Kolvaro.desktop im Anwendungsmenü (") + places.applications +
              QStringLiteral(") und auf dem Desktop (") + places.desktop +
              QStringLiteral("). Sie starten das Programm im gewählten Ordner."),
          QStringLiteral("Das Symbol: kolvaro.svg in ") + places.icons + QStringLiteral("."),
          QStringLiteral("Im gewählten Ordner legt Kolvaro später seine Dateien an: velmora.ini "
                         "mit den Einstellungen und Mitarbeitern, die Monatsdateien und ihre "
                         "Änderungsprotokolle.")}},
        {QStringLiteral("Tasten"),
         {QStringLiteral("F1: diese Hilfe. Esc oder ") + Quoted(QStringLiteral("Schließen")) +
              QStringLiteral(" schließt sie."),
          QStringLiteral("Alt+W ") + Quoted(QStringLiteral("Weiter")) + QStringLiteral(", Alt+Z ") +
              Quoted(QStringLiteral("Zurück")) + QStringLiteral(", Alt+A ") +
              Quoted(QStringLiteral("Abbrechen")) +
              QStringLiteral(", auf der letzten Seite Alt+F ") + Quoted(QStringLiteral("Fertig")) +
              QStringLiteral("."),
          QStringLiteral("Enter oder die Leertaste drücken die Schaltfläche, die den Fokus hat; "
                         "Tab und Umschalt+Tab gehen zum nächsten und vorigen Feld."),
          QStringLiteral("In der Ordnerliste wählen die Pfeiltasten einen Ordner; → und ← "
                         "öffnen und schließen ihn.")}},
    };
}

HelpPlaces CurrentHelpPlaces() {
    HelpPlaces places;
    places.source = SourceDirectoryFrom(QDir::currentPath());
    places.target = TargetPathFor(QDir::homePath());
    places.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    places.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    places.icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/icons/hicolor/scalable/apps");
    return places;
}

}  // namespace kolvaro::setup
