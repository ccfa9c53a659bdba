#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream(stdout) << "OrvelTervo: analog TV viewer.\n"
                         "Usage: OrvelTervo [srec_tv | srec_fm | fm]\n";
  return 0;
}
