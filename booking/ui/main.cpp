#include "kolvaroapplication.h"
#include "tmain.h"

int main(int argc, char** argv) {
    KolvaroApplication application(argc, argv);
    application.LoadQtTranslations();

    // The date picker is made when it is first needed.
    TMain Main;
    Main.show();
    return application.exec();
}
