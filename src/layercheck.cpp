// The empty program each layer is linked into, whole, by the build: the link
// fails when any of the layer's code calls into a layer above it.

int main()
{
	return 0;
}
