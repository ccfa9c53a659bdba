#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream(stdout) << "Scheduled: the scheduling agent of Orvel Tervo.\n"
                         "Usage: Scheduled [any argument opens the Insert dialog]\n";
  return 0;
}
