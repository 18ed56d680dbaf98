// The application module finds every symbol it uses in the libraries it is linked with: the host
// program exports nothing to it, so a function of a component's header that only the host links
// (a value type's helper, say) would end the program when first called. Loading the module with
// every symbol bound at once shows such a gap at once.

#include <dlfcn.h>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s path/to/app.so\n", argv[0]);
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "the application module does not load: %s\n", dlerror());
    return 1;
  }
  std::printf("every symbol of %s is bound\n", argv[1]);
  dlclose(module);
  return 0;
}
