// The map page's stations layer in headless Chromium: how long after the hand-off the
// stations are drawn, and the frames a second while the clustered map pans and zooms.
//
//   node bench/maplayer.mjs --site-server PATH --block-tool PATH --web-modules DIR
//                           --blocks NAME=FILE[,NAME=FILE...] [--screenshots DIR] [--runs N]
//                           [--tiles on]
//
// Each block is made by build/bench/mapselection-block, as the program makes it for the
// page; the page fetches it as it fetches the program's. bench/README.md gives the command.

import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const options = { runs: '3' };
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const { chromium } = createRequire(path.resolve(options['web-modules'], 'x.js'))('playwright-core');

function freePort() {
    return new Promise((resolve) => {
        const server = net.createServer();
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

function startSite(port, tiles) {
    return new Promise((resolve, reject) => {
        const child = spawn(options['site-server'],
                            ['--port', String(port), ...(tiles ? ['--tiles', tiles] : ['--no-tiles'])],
                            { stdio: ['ignore', 'pipe', 'inherit'] });
        child.stdout.on('data', (data) => { if (String(data).includes('serving')) resolve(child); });
        child.on('exit', (code) => reject(new Error(`site-server ended with ${code}`)));
    });
}

// With --tiles, the map has tiles: plain stand-in tiles (a land colour, a faint grid and
// the tile's name), served beside the blocks, to see the map as it looks where tiles load.
function standInTile(z, x, y) {
    return `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">`
        + `<rect width="256" height="256" fill="#f2efe9"/>`
        + `<path d="M0 0.5H256M0.5 0V256M0 128.5H256M128.5 0V256" stroke="#ddd8cf" fill="none"/>`
        + `<text x="6" y="16" font-family="sans-serif" font-size="10" fill="#b8b0a3">stand-in tile ${z}/${x}/${y}</text></svg>`;
}

// The blocks come over a plain local connection, as the program's address scheme serves
// them from memory (a route of the test driver would pass them through its own protocol).
const blocks = {};
const blockServer = await new Promise((resolve) => {
    const server = createServer((request, response) => {
        const tile = request.url.match(/^\/tiles\/(\d+)\/(\d+)\/(\d+)\.svg$/);
        if (tile) {
            response.writeHead(200, { 'Content-Type': 'image/svg+xml' });
            response.end(standInTile(tile[1], tile[2], tile[3]));
            return;
        }
        const block = blocks[request.url.slice(1)];
        response.writeHead(block ? 200 : 404, { 'Content-Type': 'application/octet-stream',
                                                'Access-Control-Allow-Origin': '*' });
        response.end(block);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
});
const blockOrigin = `http://127.0.0.1:${blockServer.address().port}`;
const port = await freePort();
const origin = `http://127.0.0.1:${port}`;
const site = await startSite(port, options.tiles !== undefined ? `${blockOrigin}/tiles/{z}/{x}/{y}.svg` : '');
const hostPage = execFileSync(options['block-tool'], ['--page', origin]);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    // The host page is handed to the browser by the driver, so the browser does not know
    // it comes from loopback and would refuse its fetches from the block server there.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-features=LocalNetworkAccessChecks'] });
const results = [];
try {
    for (const entry of options.blocks.split(',')) {
        const [name, file] = entry.split('=');
        blocks[name] = fs.readFileSync(file);
        for (let run = 0; run < Number(options.runs); ++run) {
            const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            await page.route(`${origin}/zarnweb/Report/host.html`, (route) =>
                route.fulfill({ contentType: 'text/html', body: hostPage }));
            await page.route(`${origin}/click/**`, (route) => route.fulfill({ body: '' }));
            await page.goto(`${origin}/zarnweb/Report/host.html`);
            await page.waitForFunction(() => typeof zarnMap !== 'undefined' && zarnMap && zarnOverlays
                && zarnStationsState().counties > 0, null, { timeout: 30000 });
            await page.evaluate(([o, b, n]) => zarnShowStations({ data: `${b}/${n}`, click: `${o}/click/1/` }),
                                [origin, blockOrigin, name]);
            await page.waitForFunction(() => zarnStationsState().timing.drawn, null, { timeout: 60000 })
                .catch(async (e) => { throw new Error(`${e.message}: ${JSON.stringify(await page.evaluate(() => zarnStationsState()))} ${errors}`); });
            const first = await page.evaluate(() => {
                const t = zarnStationsState().timing;
                return { drawnMs: t.drawn - t.handed, fetchMs: t.fetched - t.handed, decodeMs: t.decoded - t.fetched,
                         mode: zarnStationsState().mode };
            });
            await page.waitForFunction(() => zarnStationsState().clustered && zarnStationsState().mode === 'clusters',
                                       null, { timeout: 300000 });
            const clustered = await page.evaluate(() => {
                const t = zarnStationsState().timing;
                return t.clustered - t.handed;
            });
            if (options.screenshots && run === 0) {
                await page.waitForTimeout(300);
                await page.screenshot({ path: path.join(options.screenshots, `maplayer-${name}.png`) });
            }
            // Pans and zooms with animation for a few seconds, counting the frames drawn.
            const motion = await page.evaluate(() => new Promise((resolve) => {
                const frames = [];
                let running = true;
                const tick = (t) => { frames.push(t); if (running) requestAnimationFrame(tick); };
                requestAnimationFrame(tick);
                const steps = [() => zarnMap.panBy([300, 120]), () => zarnMap.zoomIn(1), () => zarnMap.panBy([-250, 200]),
                               () => zarnMap.zoomIn(1), () => zarnMap.panBy([200, -260]), () => zarnMap.zoomOut(1),
                               () => zarnMap.panBy([-300, -80]), () => zarnMap.zoomOut(1)];
                let i = 0;
                const next = () => {
                    if (i === steps.length) {
                        running = false;
                        const span = frames[frames.length - 1] - frames[0];
                        let worst = 0;
                        for (let k = 1; k < frames.length; ++k)
                            worst = Math.max(worst, frames[k] - frames[k - 1]);
                        resolve({ fps: (frames.length - 1) / (span / 1000), worstFrameMs: worst });
                        return;
                    }
                    steps[i++]();
                    setTimeout(next, 450);
                };
                setTimeout(next, 100);
            }));
            const state = await page.evaluate(() => zarnStationsState());
            results.push({ name, run, stations: state.count, ...first, clusteredMs: clustered, ...motion,
                           errors: errors.length });
            await page.close();
        }
    }
} finally {
    await browser.close();
    blockServer.close();
    site.kill('SIGTERM');
}
for (const r of results)
    console.log(JSON.stringify(r, (k, v) => (typeof v === 'number' ? Math.round(v * 10) / 10 : v)));
