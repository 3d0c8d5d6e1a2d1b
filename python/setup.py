"""Builds the torvebom module with the project's CMake and packs it with the libraries it
needs, beside it in torvebom.libs/, so that

    pip install --no-build-isolation ./python

works offline on the system's setuptools and wheel. TORVEBOM_BUILD_DIR names an
already configured build tree to use instead of a fresh one (its build type and
options are kept)."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent
LIBS = "torvebom.libs"


def version():
    for line in (SOURCE / "CMakeLists.txt").read_text().splitlines():
        if line.startswith("project(") and " VERSION " in line:
            return line.split(" VERSION ")[1].split()[0]
    return "0"


class CMakeBuild(build_ext):
    """Runs CMake on the source tree instead of compiling the extension itself."""

    def build_extension(self, ext):
        if not (SOURCE / "CMakeLists.txt").exists():
            raise RuntimeError(f"the project's CMakeLists.txt is not at {SOURCE}: install from the source tree")
        build = os.environ.get("TORVEBOM_BUILD_DIR")
        if build is None:
            build = str(pathlib.Path(self.build_temp).resolve() / "cmake")
            subprocess.run(["cmake", "-S", str(SOURCE), "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                            "-DTORVEBOM_BUILD_TESTS=OFF", f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(["cmake", "--build", build, "-j", jobs, "--target", "torvebom"], check=True)
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        with tempfile.TemporaryDirectory() as staging:
            subprocess.run(["cmake", "--install", build, "--prefix", staging], check=True, stdout=subprocess.DEVNULL)
            self.copy_module(pathlib.Path(staging), target, build)

    @staticmethod
    def copy_module(staging, target, build):
        modules = list(staging.rglob("torvebom*.so"))
        if len(modules) != 1:
            raise RuntimeError(f"cmake --install of {build} gave {len(modules)} torvebom modules")
        module = modules[0]
        target.mkdir(parents=True, exist_ok=True)
        shutil.copy2(module, target / module.name)
        shutil.copy2(module.parent / "torvebom.pyi", target / "torvebom.pyi")
        # The product libraries under their run-time names (lib*.so.1) and the plug-ins,
        # which are loaded by name (lib*.so), each once: a wheel keeps no symbolic links.
        libs = target / LIBS
        libs.mkdir(exist_ok=True)
        product = next(staging.rglob("libTORVEBOMBase.so.*"))
        for library in product.parent.glob("lib*.so*"):
            runtime = library.name.count(".so.") == 1 and library.name.split(".so.")[1].isdigit()
            plugin = library.name.endswith(".so") and not library.is_symlink()
            if runtime or plugin:
                shutil.copyfile(library.resolve(), libs / library.name)


build_base = os.environ.get("TORVEBOM_PIP_BUILD_BASE")
setup(
    name="torvebom",
    version=version(),
    description="E-BOM files in Python: read, walk, query, build and write product structures",
    python_requires=">=3.10",
    ext_modules=[Extension("torvebom", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}} if build_base else {},
)
