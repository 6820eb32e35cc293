#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf(
      "Quillorama %s\n"
      "usage: quillorama [files...]\n"
      "       quillorama -render [-bmp] [-png] [-txt] [-jpg<quality>] [-o<folder>] record\n",
      QR_VERSION);
  return 0;
}
