// Page script of the picture-size benchmark, run in Chromium (picture-bound-bench.ts) and in the real
// program (host/bench/picture_bound_bench.py) alike: the body of an async function whose
// arguments are the kind ("svg" or "png"), the file's size in bytes, and the callback. It makes a
// picture of about that size, draws it in an image element filling the window, as the preview does,
// and answers { bytes, longestStall, drawnMs, failed } once the picture has shown for a few frames.
const [kind, bytes, done] = arguments;

function svgOf(size) {
  const shapes = [];
  let length = 60;
  for (let i = 0; length < size; i++) {
    const shape =
      `<rect x="${(i * 37) % 2000}" y="${(i * 91) % 2000}" width="${5 + (i % 40)}" height="${5 + (i % 30)}"` +
      ` fill="#${((i * 2654435761) >>> 8).toString(16).padStart(6, "0").slice(0, 6)}"/>`;
    shapes.push(shape);
    length += shape.length;
  }
  const text = `<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000">${shapes.join("")}</svg>`;
  return new Blob([text], { type: "image/svg+xml" });
}

/** A PNG of noise, which compresses to about its raw size: the most pixels never cost fewer bytes. */
async function pngOf(size) {
  const side = Math.max(16, Math.round(Math.sqrt(size / 3)));
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = side;
  const context = canvas.getContext("2d");
  const image = context.createImageData(side, side);
  for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : Math.random() * 256;
  context.putImageData(image, 0, 0);
  return new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
}

(async () => {
  const blob = kind === "svg" ? svgOf(bytes) : await pngOf(bytes);
  const url = URL.createObjectURL(blob);
  // Let the making of the file settle before the clock starts.
  await new Promise((resolve) => setTimeout(resolve, 300));
  let longestStall = 0;
  let last = performance.now();
  let ticking = true;
  const tick = () => {
    const now = performance.now();
    longestStall = Math.max(longestStall, now - last);
    last = now;
    if (ticking) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const started = performance.now();
  const image = document.createElement("img");
  image.style.cssText = "position:fixed;inset:0;width:100vw;height:100vh;object-fit:contain;z-index:99999";
  const shown = new Promise((resolve) => {
    image.onload = () => resolve(false);
    image.onerror = () => resolve(true);
  });
  image.src = url;
  document.body.append(image);
  const failed = await shown;
  for (let frame = 0; frame < 5; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
  const drawnMs = performance.now() - started;
  await new Promise((resolve) => setTimeout(resolve, 200));
  ticking = false;
  image.remove();
  URL.revokeObjectURL(url);
  done({ bytes: blob.size, longestStall: Math.round(longestStall), drawnMs: Math.round(drawnMs), failed });
})();
