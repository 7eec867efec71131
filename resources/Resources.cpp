// The application's compiled-in resources live in this library; the files
// themselves are listed by resources/CMakeLists.txt.
namespace OrvelResources {
int anchor = 0;
}
