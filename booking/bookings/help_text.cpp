/*
 * Builds the German text of the help window as titled sections of paragraphs, chosen by whether
 * the program runs in journal or generation mode. HelpText calls one builder per section in a
 * fixed order, and each builder takes only the flag or the folders it needs. Quoted wraps button
 * and menu captions in German quotes so that every caption in the text looks the same.
 * ClosedMonthKeyMessage stands apart: it gives the notice shown when a key is typed into a closed
 * month.
 */
#include "bookings/help_text.h"

#include "bookings/absence.h"
#include "bookings/export_file.h"
#include "data/failure.h"
#include "data/folder_lock.h"

namespace kolvaro {

namespace {

// Wraps a caption in German low and high quotes, so Quoted("Export") gives „Export“; every caption
// in the help goes through here.
std::string Quoted(std::string_view caption) {
    return "„" + std::string(caption) + "“";
}

// The section on the two modes; `journal` decides which mode's paragraph comes first and which one
// carries the marker.
HelpSection Modes(bool journal) {
    // Each mode text holds a %s right after the mode's name, where the marker is filled in by
    // `mark`.
    const std::string journalMode =
        "Journalbetrieb%s: Sie wählen links einen Mitarbeiter und unten einen Monat, tragen in der "
        "Tabelle rechts die Zeiten Kommt, Pause Beginn, Pause Ende und Geht ein und drucken "
        "das Monatsjournal. Jede Änderung wird sofort in der Monatsdatei des Mitarbeiters "
        "gespeichert.";
    // Built by concatenation rather than as one literal because the button captions go through
    // Quoted.
    const std::string generationMode =
        "Erzeugungsbetrieb%s: Sie wählen einen Mitarbeiter und einen Zeitraum von höchstens 31 "
        "Tagen; " +
        Quoted("Buchungen erzeugen") +
        " zieht Buchungen aus seinen Arbeitstagen und Zeitfenstern, " + Quoted("Export") +
        " übergibt sie dem Zeiterfassungssystem.";
    HelpSection section{"Betriebsarten", {}};
    // The mode in use comes first, marked.
    const auto mark = [](std::string_view text, bool inUse) {
        // The mode in use gets " (eingestellt)" in place of the %s; the other mode gets an empty
        // string, so no placeholder is left visible.
        return FormatMessage(text, inUse ? " (eingestellt)" : "");
    };
    if (journal) {
        section.items = {mark(journalMode, true), mark(generationMode, false)};
    } else {
        section.items = {mark(generationMode, true), mark(journalMode, false)};
    }
    // The ini paragraph is appended after both mode paragraphs in either mode, so it always comes
    // last.
    section.items.push_back(
        "Die Betriebsart steht in der Datei velmora.ini: AutoBuchung=1 unter [Global] wählt den "
        "Erzeugungsbetrieb, ohne diesen Eintrag gilt der Journalbetrieb. Sie gilt ab dem "
        "nächsten Start.");
    return section;
}

// The employee section; only its first paragraph and the trailing working-time paragraph depend on
// the mode.
HelpSection Employees(bool journal) {
    // The first paragraph ends with the month-grid clause only in journal mode, because only there
    // does selecting an employee also fill the table.
    HelpSection section{
        "Mitarbeiter",
        {"Die Liste links oben zeigt alle Mitarbeiter. Ein Klick (oder die Pfeiltasten) zeigt "
         "einen Mitarbeiter in den Feldern darunter" +
             std::string(journal ? " und seinen Monat in der Tabelle." : "."),
         "Alt+N " + Quoted("neuer Mitarbeiter") +
             ": legt einen Mitarbeiter mit der nächsten freien Nummer an.",
         "Alt+S " + Quoted("Speichern") + ": speichert die geänderten Angaben.",
         "Alt+L " + Quoted("Löschen") + ": löscht den Mitarbeiter nach einer Rückfrage.",
         "Alt+A " + Quoted("Abbrechen") + ": verwirft die Änderungen, die nicht gespeichert sind.",
         "Esc in der Nummer oder einem Zeitfeld: nimmt zurück, was dort getippt wurde."}};
    // Working days and time windows only drive generation, so this paragraph is left out in
    // journal mode.
    if (!journal) {
        section.items.push_back(
            "Die Arbeitstage (Mo bis So) und die vier Zeitfenster (Beginn Arbeitszeit, Beginn "
            "Pause, Ende Pause, Ende Arbeitszeit, je von und bis) bestimmen, an welchen Tagen "
            "und zu welchen Zeiten Buchungen erzeugt werden.");
    }
    return section;
}

// Two different sections share this slot: "Monat" with five paragraphs in journal mode, "Zeitraum"
// with three in generation mode.
HelpSection Period(bool journal) {
    // Journal mode returns early; the generation section below is reached only when `journal` is
    // false.
    if (journal) {
        return {
            "Monat",
            {"Unten links wählen Sie den Monat; das Jahr ändern die Pfeile daneben oder die "
             "Pfeiltasten im Jahresfeld.",
             "Ein abgeschlossener Monat ist über dem Monat rot als „abgeschlossen“ markiert; "
             "seine Buchungen können nicht geändert werden, bis er wieder geöffnet ist.",
             "Alt+D " + Quoted("Journal drucken") + ": druckt das Monatsjournal des Mitarbeiters.",
             "Alt+E " + Quoted("Export") +
                 ": öffnet die Monatsdatei mit dem Programm, das der Desktop für sie "
                 "vorsieht (etwa einer Tabellenkalkulation).",
             "Ein Klick auf die Zeile des Herausgebers unten links öffnet seine Internetseite."}};
    }
    // The export paragraph points to the "Dateien" section by its title, so renaming that section
    // in Files means changing this text too.
    return {"Zeitraum",
            {"Die Knöpfe mit dem Kalender neben „von“ und „bis“ öffnen den Kalender: ein Klick "
             "markiert einen Tag, ein Doppelklick übernimmt ihn und schließt den Kalender, Esc "
             "schließt ihn ohne Auswahl. << und >> blättern ein Jahr, < und > einen Monat.",
             "Alt+B " + Quoted("Buchungen erzeugen") +
                 ": zieht Buchungen für den angezeigten Mitarbeiter und Zeitraum; sie können "
                 "danach in der Tabelle geändert werden.",
             "Alt+E " + Quoted("Export") + ": schreibt die Buchungen in die Exportdatei (siehe " +
                 Quoted("Dateien") + "), einmal je Erzeugung."}};
}

// The grid section is the same in both modes; the absence letters paragraph names the journal
// itself.
HelpSection Grid() {
    return {"Tabelle der Buchungen",
            {"Eine Ziffer in einer Zelle von Kommt, Pause Beginn, Pause Ende oder Geht öffnet die "
             "Eingabe mit dieser Ziffer; ein Doppelklick öffnet sie mit der Zeit der Zelle.",
             "Enter in der Eingabe: übernimmt die Zeit und geht zur nächsten Zelle (nach Geht zu "
             "Kommt des nächsten Tages). Ein Klick anderswohin übernimmt sie ebenso.",
             "Entf: löscht die Zeit der Zelle. Esc verwirft die Eingabe; was keine Uhrzeit ist, "
             "wird nicht übernommen, die Eingabe bleibt offen.",
             "Im Journal setzt ein Buchstabe in der Zeile eines Tages seine Abwesenheit: U "
             "Urlaub, H halber Urlaubstag, K Krank, S Sonderurlaub, A Überstundenabbau, N "
             "unbezahlt; derselbe Buchstabe noch einmal nimmt sie weg. Die Datumsspalte zeigt "
             "sie mit einem Kürzel.",
             "Strg+Z: nimmt die letzte Änderung zurück; Strg+Y oder Strg+Umschalt+Z stellt sie "
             "wieder her.",
             "Tab und Umschalt+Tab gehen zur nächsten und vorigen Zelle, die Pfeiltasten ebenso.",
             "Tag und Gesamt-Summe rechnet das Programm. Ein Feiertag ist rot wie ein Wochenende; "
             "ein Tag, der eine Grenze des Arbeitszeitgesetzes überschreitet, ist orange umrandet, "
             "ein Hinweis markiert die Ecke. Der Tooltip der Zelle nennt die Regel."}};
}

// The kinds of absence by name, as the day's menu offers them.
std::string AbsenceList() {
    // Joins the names of all entries in kAbsenceKinds, each one quoted, with ", " put only before
    // the second and later names. For two kinds A and B this gives „A“, „B“; an empty table gives
    // an empty string.
    std::string list;
    for (const AbsenceKind& kind : kAbsenceKinds) {
        list += (list.empty() ? "" : ", ") + Quoted(kind.name);
    }
    return list;
}

// The right-click menus: journal mode lists three menu paragraphs, generation mode one, and both
// modes end with the same two.
HelpSection Menus(bool journal) {
    HelpSection section{"Menüs der rechten Maustaste", {}};
    // These three paragraphs describe the menus on month and year, on a day and on the print
    // button, which only exist in journal mode.
    if (journal) {
        section.items.push_back(
            "Auf Monat und Jahr: " + Quoted("Monat abschließen") +
            " (danach nimmt der Monat des Mitarbeiters keine Änderung mehr "
            "an) und " +
            Quoted("Monat wieder öffnen") + "; " + Quoted("Monat für alle abschließen") +
            " schließt den Monat jedes Mitarbeiters mit Monatsdatei auf einmal.");
        // The day menu's choices come from AbsenceList, so a new absence kind shows up here
        // without changing this text.
        section.items.push_back("Auf einen Tag der Tabelle: die Abwesenheit des Tages (" +
                                AbsenceList() + ") oder " + Quoted("keine Abwesenheit") + ".");
        section.items.push_back(
            "Auf " + Quoted("Journal drucken") + ": " + Quoted("als PDF speichern ...") +
            " (das Journal des Mitarbeiters als PDF-Datei), " + Quoted("alle Mitarbeiter ...") +
            " (das Journal jedes Mitarbeiters mit Monatsdatei als ein Dokument, auf einem "
            "Drucker oder in einer PDF-Datei), " +
            Quoted("Lohnübergabe ...") +
            " (die Stunden des Monats aller Mitarbeiter als Importdatei für DATEV LODAS und als "
            "Tabelle Lohn_MMJJJJ.csv) und " +
            Quoted("Lohnübergabe einrichten ...") +
            " (Berater- und Mandantennummer, die Lohnarten).");
    } else {
        // In generation mode the only mode-specific menu is the export folder choice.
        section.items.push_back("Auf " + Quoted("Export") + ": " + Quoted("exportieren nach ...") +
                                " (der Ordner, in den die Exportdatei geschrieben wird).");
    }
    // From here on the paragraphs are shared: the employee list menu and the date column menu.
    section.items.push_back("Auf die Mitarbeiterliste: " + Quoted("Arbeitszeitkonto ...") +
                            " (Sollzeiten, Beginn und Saldo des Kontos, Urlaubsanspruch; auch "
                            "Strg+K in der Liste) und " +
                            Quoted("Jahresübersicht ...") +
                            " (Soll, Ist, Saldo, Urlaub und Krankheitstage jedes Monats des "
                            "Jahres, zum Drucken oder als PDF).");
    section.items.push_back("Auf die Datumsspalte: " + Quoted("Feiertage") +
                            " (das Bundesland, dessen gesetzliche Feiertage gezeigt werden, oder " +
                            Quoted("keine") + ").");
    return section;
}

// The keys that work in every window; the section is the same in both modes.
HelpSection Keys() {
    return {"Tasten überall",
            {"F1: diese Hilfe. Esc oder " + Quoted("Schließen") + " schließt sie.",
             "Alt und der unterstrichene Buchstabe drücken die Schaltfläche.",
             "Enter oder die Leertaste drücken die Schaltfläche, die den Fokus hat.",
             "Tab und Umschalt+Tab gehen zum nächsten und vorigen Feld."}};
}

// The files section; both folders are pasted in as given, so the export folder's trailing "/"
// comes straight from the caller.
HelpSection Files(std::string_view programDirectory, std::string_view exportDirectory) {
    // The export and lock file names come from kExportFileName and kLockFileName, so the help
    // always shows the names the code uses.
    return {
        "Dateien",
        {"Alle Dateien liegen im Ordner, in dem das Programm gestartet wurde: " +
             std::string(programDirectory),
         "velmora.ini: die Einstellungen und die Mitarbeiter.",
         "NNNN_MMYYYY.csv: die Monatsdatei eines Mitarbeiters im Journalbetrieb (NNNN seine "
         "Nummer, MM der Monat, YYYY das Jahr, etwa 0007_032026.csv für März 2026).",
         "NNNN_MMYYYY.log: das Änderungsprotokoll des Monats; jede Änderung mit Zeitpunkt und "
         "Benutzer, auch das Abschließen und Wiederöffnen.",
         "NNNN_MMYYYY.abw: die Abwesenheiten des Monats (Urlaub, Krankheit und andere).",
         "NNNN_MMYYYY.csv.bak (.bak2 und weiter): die ursprüngliche Monatsdatei, wenn ein anderes "
         "Programm sie anders geschrieben hatte, bevor Kolvaro sie umschrieb.",
         std::string(kExportFileName) +
             ": die Exportdatei für das Zeiterfassungssystem (Erzeugungsbetrieb), im "
             "Exportordner " +
             std::string(exportDirectory),
         std::string(kLockFileName) +
             " (versteckt): hält den Ordner, während ein Programm schreibt; das nächste "
             "Programm übernimmt sie, wenn ihr Besitzer abgestürzt ist.",
         ".NAME.neu (versteckt): die neue Fassung einer Datei, während sie geschrieben wird; "
         "sie ersetzt die alte erst, wenn sie ganz auf der Platte steht."}};
}

}  // namespace

// Returns the seven sections in the order the window shows them; any mode other than Mode::Journal
// gets the generation text.
std::vector<HelpSection> HelpText(Mode mode, std::string_view programDirectory,
                                  std::string_view exportDirectory) {
    const bool journal = mode == Mode::Journal;
    return {Modes(journal),
            Employees(journal),
            Period(journal),
            Grid(),
            Menus(journal),
            Keys(),
            Files(programDirectory, exportDirectory)};
}

// The two newlines put the way to reopen the month in a second paragraph; `monthName` is inserted
// exactly as passed.
std::string ClosedMonthKeyMessage(std::string_view monthName) {
    return "Der Monat " + std::string(monthName) +
           " ist abgeschlossen; seine Buchungen können nicht geändert werden.\n\nZum Ändern öffnen "
           "Sie ihn wieder: rechte Maustaste auf Monat und Jahr, dann " +
           Quoted("Monat wieder öffnen") + ".";
}

}  // namespace kolvaro
