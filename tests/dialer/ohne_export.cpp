// A library by the dialling library's name that lacks its export.
extern "C" __attribute__((visibility("default"))) int Rufkanal2_Version()
{
    return 2;
}
