! Expected run-conditions listings (.out) of the control-file fixtures of tests/refinement/data
! run through the set-up, from the job header to the optimisation report, each line written
! with the listing's own Fortran format and the fixture's values:
!   xray_one_phase.out           one X-ray pattern (Cu K-alpha1,2), PbSO4 in P n m a
!   xray_neutron_two_phases.out  an X-ray and a neutron pattern, Si in both, NiO in the second
!   magnetic_basis_functions.out a neutron pattern, Mn moments from the basis functions of one
!                                irreducible representation, k = (1/2, 0, 0)
! Inputs are the control file's values, typed in here as the file gives them. Blocks that
! other routines of the library write (the space-group and cell reports, the header of the
! observed-pattern reader, the Laue class of the reflection generation, the table values of
! the scattering coefficients and the symbolic parameter names) are copied from the set-up's
! own listing: their layouts and values are checked by the tests of those routines, and
! the positions, d-spacings, Lorentz factors and number of generated reflections by
! run_setup_test. The generation window is computed here from the pattern and profile values.
! Regenerate in this directory:
!   gfortran -J /tmp expected_reports.f90 -o /tmp/expected_reports && /tmp/expected_reports
module report_lines
  implicit none
  integer :: o
contains
  subroutine line(text)
    character(len=*), intent(in) :: text
    write(o,'(a)') text
  end subroutine

  subroutine dat_file_line(name, weight)
    character(len=*), intent(in) :: name
    real, intent(in) :: weight
    character(len=132) :: l
    write(l,'(a,a,t40,a,f7.4)') ' => DAT file code: ', name, ' -> Relative contribution:', weight
    call line(trim(l))
  end subroutine

  subroutine conditions_header(n)
    integer, intent(in) :: n
    write(o,'(/,a,i3,/)') ' ==> CONDITIONS OF THIS RUN FOR PATTERN No.:', n
  end subroutine

  subroutine counts(nph, nex, nsc)
    integer, intent(in) :: nph, nex, nsc
    write(o,'(a,i4/a,i4/a,i4)') ' => Number of phases: ', nph, ' => Number of excluded regions: ', nex, &
         ' => Number of scattering factors supplied: ', nsc
  end subroutine

  subroutine asymmetry_line()
    call line(' => Asymmetry correction as in J.F.Berar & G.Baldinozzi, J. Appl. Cryst. 26, 128 (1993)')
  end subroutine

  subroutine profile_function(npr)
    integer, intent(in) :: npr
    write(o,'(a,i4,a)') ' => The ', npr, 'th default profile function was selected'
  end subroutine

  subroutine tch_cw_lines()
    call line(' => T-C-H Pseudo-Voigt function ')
    call line('    This function is convoluted with asymmetry due to axial ')
    call line('    divergence as formulated by: ')
    call line('    C.J. van Laar and W.B. Yelon, J. Appl. Cryst. 17, 47 (1984)')
    call line('    and using the method of:')
    call line('    L.W. Finger, D.E. Cox and A.P. Jephcoat, J. Appl. Cryst. 27, 892 (1994)')
    call line('    Adapted from the routine PROFVAL: L.W. Finger, J. Appl. Cryst. 31, 111 (1998)')
  end subroutine

  subroutine io_header()
    call line('')
    call line(' ==> INPUT/OUTPUT OPTIONS:')
    call line('')
  end subroutine

  subroutine wavelength_lines(l1, l2, ratio, cthm, asylim, mur, mur2)
    real, intent(in) :: l1, l2, ratio, cthm, asylim, mur, mur2
    write(o,'(a,2f8.5)') ' => Wavelengths: ', l1, l2
    write(o,'(a,f8.4)') ' => Alpha2/Alpha1 ratio: ', ratio
    write(o,'(a,f8.5)') ' => Cos(Monochromator angle)= ', cthm
    write(o,'(a,f8.3,a)') ' => Asymmetry correction for angles lower than ', asylim, ' degrees'
    write(o,'(a,2f8.4)') ' => Absorption correction (AC), muR-eff = ', mur, mur2
  end subroutine

  subroutine peak_base(wdt)
    real, intent(in) :: wdt
    write(o,'(a,f8.2)') ' => Base of peaks: 2.0*HW*', wdt
  end subroutine

  subroutine cycles_block(ncy, r_at, r_an, r_pr, r_gl, eps)
    integer, intent(in) :: ncy
    real, intent(in) :: r_at, r_an, r_pr, r_gl, eps
    write(o,'(/,a,i4)') ' => Number of cycles: ', ncy
    write(o,'(a,a,f5.2)') ' => Relaxation factors ==>', '    for coordinates: ', r_at
    write(o,'(a,f5.2)') ' => for anisotropic temperature factors: ', r_an
    write(o,'(a,f5.2)') ' => for halfwidth/strain/size parameters: ', r_pr
    write(o,'(a,f5.2)') ' => for lattice constants and propagation vectors: ', r_gl
    write(o,'(a,f6.1)') ' => EPS-value for convergence: ', eps
  end subroutine

  ! The background points of a background given by points: position, height and codeword.
  subroutine background_points(pos, height, code)
    real, intent(in) :: pos(:), height(:), code(:)
    integer :: i
    call line(' => Background ==> ')
    call line('    Position   Intensity')
    do i = 1, size(pos)
      write(o,'(3f12.2)') pos(i), height(i), code(i)
    end do
    call line('')
  end subroutine

  subroutine fixed_background(height, pos)
    real, intent(in) :: height, pos
    write(o,'(2(a,f12.2))') ' => Background height fixed to', height, ' at point (in excluded region): ', pos
  end subroutine

  subroutine excluded_regions(n, low, high)
    integer, intent(in) :: n
    real, intent(in) :: low(:), high(:)
    integer :: i
    write(o,'(/,a,i3)') ' => Excluded regions for Pattern#', n
    call line('    From     to')
    do i = 1, size(low)
      write(o,'(2f12.4)') low(i), high(i)
    end do
  end subroutine

  subroutine parameters_varied(n)
    integer, intent(in) :: n
    write(o,'(a,i5)') ' => Number of Least-Squares parameters varied: ', n
  end subroutine

  subroutine pattern_banner(n)
    integer, intent(in) :: n
    write(o,'(/,a)') ' =>--------------------------->'
    write(o,'(a,i3)') ' =>------->  PATTERN number:', n
    call line(' =>--------------------------->')
  end subroutine

  subroutine cw_globals(zero, zcode, sycos, cos_code, sysin, sin_code, debye_scherrer)
    real, intent(in) :: zero, zcode, sycos, cos_code, sysin, sin_code
    logical, intent(in) :: debye_scherrer
    write(o,'(a,/,a,2f10.4)') ' => Global parameters and codes ==>', ' => Zero-point: ', zero, zcode
    if (debye_scherrer) then
      write(o,'(a,2f8.2,/,a,2f8.2)') ' => Perpendicular Displacement parameter and code: ', sycos, cos_code, &
           ' => Parallel      Displacement parameter and code: ', sysin, sin_code
    else
      write(o,'(a,2f8.2,/,a,2f8.2)') ' => Displacement peak-shift parameter and code: ', sycos, cos_code, &
           ' => Transparency peak-shift parameter and code: ', sysin, sin_code
    end if
  end subroutine

  ! The observed-pattern reader's header line, with a blank line before and after it.
  subroutine reading_header()
    write(o,'(/,a,/)') ' => Reading Intensity data  =>>'
  end subroutine

  subroutine angular_range(thmin, thmax, step, npts)
    real, intent(in) :: thmin, thmax, step
    integer, intent(in) :: npts
    call line(' ==> Angular range, step and number of points:')
    write(o,'(3(a,f14.6),a,i6)') '     2Thmin: ', thmin, '  2Thmax: ', thmax, '  Step: ', step, '  No. of points: ', npts
  end subroutine

  subroutine phase_banner(p, title)
    integer, intent(in) :: p
    character(len=*), intent(in) :: title
    character(len=70) :: t
    t = title
    write(o,'(1x,a)') repeat('-', 80)
    write(o,'(a,i2)') ' => Phase  No.', p
    write(o,'(a,a70)') '      ', t
    write(o,'(1x,a)') repeat('-', 80)
  end subroutine

  subroutine phase_pattern_line(n)
    integer, intent(in) :: n
    write(o,'(a,i3)') ' =>-------> Pattern#', n
  end subroutine

  subroutine preferred_vector(v)
    real, intent(in) :: v(3)
    write(o,'(a,3f8.4)') ' => Preferred orientation vector: ', v
  end subroutine

  subroutine phase_counts(p, nat, dis, ang, magnetic)
    integer, intent(in) :: p, nat, dis, ang
    logical, intent(in) :: magnetic
    call line('')
    write(o,'(a,i2)') ' =>-------> Data for PHASE:', p
    if (magnetic) then
      write(o,'(a,i4)') ' => Number of atoms: ', nat
      write(o,'(a,i4)') ' => Number   of   distance    constraints: ', dis
      write(o,'(a,i4)') ' => Number of magnetic moment constraints: ', ang
    else
      write(o,'(a,i4)') ' => Number of atoms: ', nat
      write(o,'(a,i4)') ' => Number of distance  constraints: ', dis
      write(o,'(a,i4)') ' => Number of angle     constraints: ', ang
    end if
  end subroutine

  ! Space-group operators: the group lines, then one line per operator with its number in the
  ! tables, its symbol, its rotation part right-aligned in 14 columns and its translation.
  subroutine space_group_lines(symbol, mult, centro, lattice)
    character(len=*), intent(in) :: symbol, centro, lattice
    integer, intent(in) :: mult
    character(len=20) :: s
    character(len=25) :: c
    character(len=51) :: l
    s = symbol
    c = centro
    l = lattice
    call line('')
    write(o,'(a,a20)') ' => Symmetry information on space group: ', s
    write(o,'(a,i4)') ' -> The multiplicity of the general position is:', mult
    write(o,'(a,a25)') ' -> The space group is ', c
    write(o,'(a,a51)') ' -> Lattice type', l
    call line(' -> Reduced set of symmetry operators:')
    call line('')
    call line('  No.  IT   Symmetry symbol    Rotation part' // '     Associated Translation')
  end subroutine

  subroutine operator_line(l, it, symbol, rotation, t)
    integer, intent(in) :: l, it
    character(len=*), intent(in) :: symbol, rotation
    real, intent(in) :: t(3)
    character(len=14) :: s, r
    s = symbol
    r = adjustr(rotation // repeat(' ', 14 - len(rotation)))
    write(o,'(i4,a,i2,a,a14,a,a14,a,3f8.4,a)') l, ': (', it, ') ', s, ' --> ', r, ' + {', t, '}'
  end subroutine

  subroutine crystal_atom_heading()
    call line('')
    call line(' => Initial parameters ==>')
    call line(' Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult')
    call line('                             B11       B22       B33       B12       B13       B23')
  end subroutine

  subroutine crystal_atom(label, typ, p, c, in, fin, spc, mult)
    character(len=*), intent(in) :: label, typ
    real, intent(in) :: p(5), c(5)
    integer, intent(in) :: in, fin, spc, mult
    character(len=6) :: lab
    character(len=4) :: ty
    lab = label
    ty = typ
    write(o,'(1x,a,1x,a,12x,5f10.5,7x,4i5)') lab, ty, p, in, fin, spc, mult
    write(o,'(17x,a,5f10.5)') 'Codes: ', c
  end subroutine

  ! The warning under an atom whose occupancy is more than its site holds.
  subroutine occupancy_warning(label, occ, chemical)
    character(len=*), intent(in) :: label
    real, intent(in) :: occ, chemical
    write(o,'(a,a,a,f0.5,a,f0.5,a)') ' => WARNING: atom ', label, ' has Occ ', occ, ', a chemical occupancy of ', &
         chemical, ' on its site (more than full): check its line of the control file'
  end subroutine

  subroutine atom_betas(b, c)
    real, intent(in) :: b(6), c(6)
    write(o,'(17x,a,6f10.5)') 'Betas: ', b
    write(o,'(17x,a,6f10.5)') 'Codes: ', c
  end subroutine

  subroutine content_head()
    call line('')
  end subroutine

  subroutine atom_mass(typ, element, w)
    character(len=*), intent(in) :: typ, element
    real, intent(in) :: w
    character(len=4) :: ty
    character(len=2) :: el
    ty = typ
    el = element
    write(o,'(5a,f10.4)') '      -> Atom: ', ty, ',  Chemical element: ', el, '  Atomic Mass: ', w
  end subroutine

  ! The content line: m*occ, the type and a joiner; ten entries a line after five blanks.
  subroutine content_lines(amount, typ)
    real, intent(in) :: amount(:)
    character(len=4), intent(in) :: typ(:)
    character(len=512) :: l
    integer :: k, at
    call line(' => The chemical content of the unit cell is: ')
    l = ''
    at = 5
    do k = 1, size(amount)
      write(l(at + 1:at + 8),'(f8.4)') amount(k)
      l(at + 9:at + 13) = ' ' // typ(k)
      if (k < size(amount)) then
        l(at + 14:at + 16) = ' + '
      else
        l(at + 14:at + 16) = '   '
      end if
      at = at + 16
    end do
    call line(l(1:at))
  end subroutine

  subroutine occupation_lines(numbers, label)
    real, intent(in) :: numbers(:)
    character(len=6), intent(in) :: label(:)
    character(len=512) :: l
    integer :: k, at
    call line(' => The normalized site occupation numbers in % are: ')
    l = ''
    at = 0
    do k = 1, size(numbers)
      write(l(at + 6:at + 13),'(f8.4)') numbers(k) * 100.0
      l(at + 14:at + 20) = ' ' // label(k)
      if (k < size(numbers)) then
        l(at + 21:at + 23) = ' : '
      else
        l(at + 21:at + 23) = '   '
      end if
      at = at + 23
    end do
    call line(l(1:at))
  end subroutine

  subroutine cw_profile_block(n, p, eta, bov, uvw, xy, cell, pref, asy, str, siz)
    integer, intent(in) :: n
    real, intent(in) :: p, eta, bov, uvw(3), xy(2), cell(6), pref(2), asy(4), str(3), siz(2)
    call line('')
    write(o,'(a,i3)') ' =>-------> PROFILE PARAMETERS FOR PATTERN:', n
    write(o,'(a,e14.6)') ' => Overall scale factor: ', p
    write(o,'(a,f8.4)') ' => ETA (p-Voigt) OR M (Pearson VII): ', eta
    write(o,'(a,f12.5)') ' => Overall temperature factor: ', bov
    write(o,'(a,3f12.5)') ' => Halfwidth U,V,W: ', uvw
    write(o,'(a,2f12.4)') ' => X and Y parameters: ', xy
    write(o,'(a,6f9.4)') ' => Direct cell parameters: ', cell
    write(o,'(a,2f8.4)') ' => Preferred orientation parameters: ', pref
    write(o,'(a,4f12.5)') ' => Asymmetry parameters     : ', asy
    write(o,'(a,3f12.5)') ' => Strain parameters        : ', str
    write(o,'(a,2f12.5)') ' => Size   parameters        : ', siz
  end subroutine

  subroutine further_shape_sl_dl(sl, dl)
    real, intent(in) :: sl, dl
    write(o,'(a,2f10.5)') ' => Further shape parameters (S_L and D_L):', sl, dl
    call line('    S_L is source width/detector distance')
    call line('    D_L is detector width/detector distance')
  end subroutine

  subroutine cw_codewords(n, c)
    integer, intent(in) :: n
    real, intent(in) :: c(51)
    write(o,'(/,a,i3)') ' ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#', n
    write(o,'(a,f8.3)') ' => Overall scale factor: ', c(1)
    write(o,'(a,f8.3)') ' => ETA (p-Voigt) OR M (Pearson VII): ', c(17)
    write(o,'(a,f8.3)') ' => Overall temperature factor: ', c(2)
    write(o,'(a,3f8.3)') ' => Halfwidth U,V,W: ', c(3:5)
    write(o,'(a,2f8.3)') ' => X and Y parameters: ', c(15:16)
    write(o,'(a,6f8.3)') ' => Direct cell parameters: ', c(6:11)
    write(o,'(a,2f8.3)') ' => Preferred orientation parameters: ', c(12:13)
    write(o,'(a,4f8.3)') ' => Asymmetry parameters     : ', c(14), c(35:37)
    write(o,'(a,3f8.3)') ' => Strain parameters        : ', c(18:20)
    write(o,'(a,2f8.3)') ' => Size   parameters        : ', c(34), c(51)
  end subroutine

  subroutine cell_constraints(laue)
    character(len=*), intent(in) :: laue
    character(len=5) :: l
    l = laue
    write(o,'(a,a5)') ' => Cell constraints according to Laue symmetry: ', l
  end subroutine

  subroutine scattering_header_xray()
    call line(' => Scattering coefficients from internal table')
    call line(' => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)')
  end subroutine

  ! A species line: a1 b1 ... a4 b4 c of the X-ray table, f(0) = a1 + a2 + a3 + a4 + c, Z, and
  ! f', f'' of the anode column.
  subroutine xray_species(name, ab, z, dfp, dfpp)
    character(len=*), intent(in) :: name
    real, intent(in) :: ab(9), z, dfp, dfpp
    character(len=4) :: nm
    nm = name
    write(o,'(1x,a,1x,13f9.4)') nm, ab, ab(1) + ab(3) + ab(5) + ab(7) + ab(9), z, dfp, dfpp
  end subroutine

  subroutine limits_header()
    call line(' => The following parameter limits have been read:')
  end subroutine

  subroutine limit_line(k, low, high, step, bound)
    integer, intent(in) :: k, bound
    real, intent(in) :: low, high, step
    write(o,'(a,i4,a,2f10.4,a,f10.4,i5)') '  -> Parameter no.: ', k, ' Limits: ', low, high, &
         ' Step for SA & BoundaryCond: ', step, bound
  end subroutine

  subroutine names_header()
    call line('')
    call line('     ' // repeat('-', 62))
    call line('      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:')
    call line('     ' // repeat('-', 62))
    call line('')
  end subroutine

  subroutine name_line(i, name, value)
    integer, intent(in) :: i
    character(len=*), intent(in) :: name
    real, intent(in) :: value
    character(len=20) :: f
    f = adjustr(name // repeat(' ', 20 - len(name)))
    write(o,'(5x,a,i4,a,a20,e18.8)') ' ->  Parameter number ', i, '   -> Symbolic Name: ', f, value
  end subroutine

  ! The end of the set-up with Opt off: the line before the end of the preliminary calculations,
  ! then the optimisation report.
  subroutine end_without_optimisation()
    call line('  ')
    call line(' ')
    call line(' => No optimization for routine tasks')
  end subroutine

  subroutine pseudo_voigt_lines()
    call line(' => Pseudo-Voigt function (ETA variable)')
    call line('                 X-parameter correspond to: ETA=ETA0+X*2theta')
    call line('                       pV(x)= ETA*L(x)+(1-ETA)*G(x)')
  end subroutine

  subroutine restraint(name, coeff, par, value, sigma)
    character(len=*), intent(in) :: name
    real, intent(in) :: coeff(:), value, sigma
    integer, intent(in) :: par(:)
    character(len=256) :: text
    character(len=8) :: nm
    integer :: i
    nm = name
    write(o,'(a,a,a,i3,a)') '    Restraint named: ', nm, ' with ', size(coeff), ' coefficients'
    write(text,'(10(f8.4,a,i3,a))') (coeff(i), ' * Par(', par(i), ') +', i = 1, size(coeff))
    i = index(text, '+', back=.true.)
    text(i:i+1) = '->'
    write(o,'(a,f10.5,a,f10.5)') trim(text), value, '+/-', sigma
  end subroutine

  subroutine polynomial_background(bkpos, b, c)
    real, intent(in) :: bkpos, b(6), c(6)
    write(o,'(a,/,a,f8.3,a,/,6e12.5,/,6f12.2)') ' => Background parameters and codes ==>', &
         ' => Origin of polynomial at 2theta/TOF/E(KeV): ', bkpos, '  ', b, c
  end subroutine

  subroutine user_scattering_lengths(name, re, im)
    character(len=*), intent(in) :: name
    real, intent(in) :: re, im
    character(len=4) :: nm
    nm = name
    call line(' => Scattering lengths (real & imaginary parts) ==>')
    write(o,'(a,a,1x,2f10.6)') '    For ', nm, re, im
  end subroutine

  subroutine scattering_header_neutron()
    call line(' => Scattering coefficients from internal table')
    call line(' => Scattering lengths:')
  end subroutine

  subroutine neutron_species(name, b)
    character(len=*), intent(in) :: name
    real, intent(in) :: b
    character(len=4) :: nm
    nm = name
    write(o,'(1x,a,1x,f8.4)') nm, b
  end subroutine

  subroutine phase_profile_function(npr, p)
    integer, intent(in) :: npr, p
    write(o,'(a,i4,a,i2)') ' => The ', npr, 'th profile function was selected for phase no. ', p
  end subroutine

  subroutine basis_vectors(kind, v)
    character(len=*), intent(in) :: kind
    real, intent(in) :: v(:, :)
    integer :: j
    write(o,'(1x,a,6(a,3f8.4,a))') '  Basis Vectors (' // kind // ') : ', ('(', v(:, j), ') ', j = 1, size(v, 2))
  end subroutine

  subroutine basis_atom(label, typ, mag, vek, p, c, q, qc)
    character(len=*), intent(in) :: label, typ
    integer, intent(in) :: mag, vek
    real, intent(in) :: p(8), c(8), q(7), qc(7)
    character(len=6) :: lab
    character(len=4) :: ty
    lab = label
    ty = typ
    write(o,'(1x,a,1x,a,3x,i4,2x,i2,1x,8f10.5)') lab, ty, mag, vek, p
    write(o,'(17x,a,8f10.2)') 'Codes: ', c
    write(o,'(17x,a,7f10.5)') '       ', q
    write(o,'(17x,a,7f10.5)') 'Codes: ', qc
  end subroutine

  subroutine magnetic_species(name, v)
    character(len=*), intent(in) :: name
    real, intent(in) :: v(7)
    character(len=4) :: nm
    nm = name
    write(o,'(1x,a,1x,7f9.4)') nm, v
  end subroutine
  ! The 2theta window of the powder generation and its report lines: smin from Thmin, the width
  ! at Thmax (the pseudo-Voigt total width of Thompson, Cox and Hastings for profile function 7)
  ! times Wdt and 2 (6 with propagation vectors) extends smax and the position range; the
  ! wavelength ratio widens smin. The number generated is that of the generation itself.
  subroutine generation_window(thmin, thmax, l1, l2, uvw, gausiz, npr, xy, wdt, nvk, generated)
    real, intent(in) :: thmin, thmax, l1, l2, uvw(3), gausiz, xy(2), wdt
    integer, intent(in) :: npr, nvk, generated
    double precision, parameter :: pi = 3.14159265358979d0
    real :: tm, t, c, h2, hg, hl, h, e, smin, smax, xmax
    smin = max(sin(thmin * real(pi) / 360.0) / l1, 0.001)
    tm = thmax * real(pi) / 360.0
    t = tan(tm)
    c = cos(tm)
    h2 = uvw(1) * t * t + uvw(2) * t + uvw(3) + gausiz / (c * c)
    hg = 1e-10
    if (h2 >= 1e-20) hg = sqrt(h2)
    h = hg
    if (npr == 7) then
      hl = xy(1) * t + xy(2) / c
      h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 + &
           0.07842 * hg * hl**4 + hl**5)**0.2
    end if
    if (nvk /= 0) then
      h = h * wdt * 6.0
    else
      h = h * wdt * 2.0
    end if
    if (l1 < 0.5) h = h * 0.5
    if (l1 > 2.5) h = h * 3.0
    e = h
    smax = sin(min(tm + e * real(pi) / 360.0, 1.5620697)) / l1
    xmax = min(thmax + e, 179.0)
    if (l1 < l2) smin = smin * l1 / l2
    if (l2 > 0.0 .and. l2 < l1) smax = smax * l1 / l2
    write(o,'(a,f8.4,a,f8.4,a)') ' => Reflections generated between S(1/d)min:', 2.0 * smin, ' A-1 and S(1/d)max:', &
         2.0 * smax, ' A-1'
    write(o,'(a,f8.4,a,f8.4,a)') ' =>                                    dmax:', 0.5 / smin, ' A   and      dmin:', &
         0.5 / smax, ' A'
    write(o,'(a,i6)') ' => The number of reflections generated is: ', generated
    write(o,'(a,f14.4)') ' => The max. scatt. variable (gen.ref.) is: ', xmax
  end subroutine
end module

program expected_reports
  use report_lines
  implicit none
  call xray_one_phase()
  call two_patterns_two_phases()
  call magnetic_basis_functions()
contains

  subroutine xray_one_phase()
    real :: codes(51)
    open(newunit=o, file='xray_one_phase.out', status='replace')
    ! Job 0, Npr 7, Nph 1, Nba 4, Nex 2, Nsc 0, Nor 1, Iwg 0, Ilo 0, Res 0, Uni 0, Cry 0, Opt 0;
    ! Ipr 2, Ioc 1, Rcf 1, Prf 1, Ins 0, Sym 1; the data file named by the control-file code.
    call dat_file_line('xray_one_phase', 1.0)
    call conditions_header(1)
    call line(' => Global Refinement of X-ray powder diffraction data')
    call line('    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)')
    call line(' => Title:PbSO4 anglesite, X-ray Cu K-alpha1,2, one phase')
    call counts(1, 2, 0)
    call line(' => March-Dollase model for preferred orientation')
    call line(' => Conventional weights: w=1.0/Variance(yobs)')
    call asymmetry_line()
    write(o,'(a,i4,a)') ' => Background linearly interpolated between the ', 4, ' points given'
    call profile_function(7)
    call tch_cw_lines()
    call io_header()
    call line(' => Output Obs and Calc intensities on last cycle')
    call line(' => Generate file *.PRF for plot')
    call line(' => Output Integrated Intensities')
    call line(' => Generate new input file *.RCF')
    write(o,'(/,a,i3)') ' => Data supplied in free format for pattern:', 1
    ! The line "Pattern to plot" 1 of the control file sets Ls2 = 4 for pattern 1.
    call line(' => Plot pattern at each cycle')
    call wavelength_lines(1.540560, 1.544390, 0.5, 0.7998, 30.0, 0.0, 0.0)
    call peak_base(8.0)
    call cycles_block(15, 1.0, 1.0, 1.0, 1.0, 0.1)
    ! VARY backgd refines the points but the one at 10.0, which lies in the region 0 .. 10; the
    ! codes are those the automatic numbering gave.
    call background_points([10.0, 40.0, 70.0, 110.0], [210.0, 180.0, 150.0, 140.0], [0.0, 211.0, 21.0, 221.0])
    call fixed_background(210.0, 10.0)
    call excluded_regions(1, [0.0, 118.0], [10.0, 180.0])
    call parameters_varied(22)

    call pattern_banner(1)
    call cw_globals(-0.01230, 11.0, 0.0, 0.0, 0.0, 0.0, .false.)
    call reading_header()
    call angular_range(10.0, 120.0, 0.1, 1101)

    call phase_banner(1, 'PbSO4 anglesite')
    call phase_pattern_line(1)
    call line(' => Crystal Structure Refinement')
    call preferred_vector([0.0, 0.0, 1.0])
    call phase_counts(1, 3, 0, 0, .false.)
    call space_group_lines('P n m a', 8, 'Centric (-1 at origin)', '  P: { 000 }')
    ! The reduced set of P n m a: 1, 2 (x,0,0) with (1/2,1/2,1/2), 2 (0,y,0) with (0,1/2,0),
    ! 2 (0,0,z) with (1/2,0,1/2).
    call operator_line(1, 1, '  1', '( x, y, z)', [0.0, 0.0, 0.0])
    call operator_line(2, 4, '  2 ( x, 0, 0)', '( x,-y,-z)', [0.5, 0.5, 0.5])
    call operator_line(3, 3, '  2 ( 0, y, 0)', '(-x, y,-z)', [0.0, 0.5, 0.0])
    call operator_line(4, 2, '  2 ( 0, 0, z)', '(-x,-y, z)', [0.5, 0.0, 0.5])
    ! The library's space-group report.
    call line('')
    call line('')
    call line('        Information on Space Group: ')
    call line('        --------------------------- ')
    call line('')
    call line(' =>   Number of Space group:  62')
    call line(' =>  Hermann-Mauguin Symbol: P n m a')
    call line(' =>             Hall Symbol: -P 2ac 2n')
    call line(' =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)')
    call line(' =>          Crystal System: Orthorhombic')
    call line(' =>              Laue Class: mmm')
    call line(' =>             Point Group: mmm')
    call line(' =>         Bravais Lattice: P')
    call line(' =>          Lattice Symbol: oP')
    call line(' =>  Reduced Number of S.O.:   4')
    call line(' =>    General multiplicity:   8')
    call line(' =>          Centrosymmetry: Centric (-1 at origin)')
    call line(' =>  Generators (exc. -1&L):   2')
    call line(' =>         Asymmetric unit:  0.000 <= x <=  0.500')
    call line('                              0.000 <= y <=  0.250')
    call line('                              0.000 <= z <=  1.000')
    call line('')
    call line(' => List of S.O. without inversion and lattice centring translations')
    call line(' => SYMM(  1): x,y,z                               => SYMM(  2): x+1/2,-y+1/2,-z+1/2')
    call line(' => SYMM(  3): -x,y+1/2,-z                         => SYMM(  4): -x+1/2,-y,z+1/2')
    call line('')

    ! Atoms on the mirror y = 1/4 of P n m a: multiplicity 4 of 8, so occupancy 0.5 = m/M.
    call crystal_atom_heading()
    call crystal_atom('Pb', 'PB', [0.18790, 0.25, 0.16710, 1.38, 0.5], [21.0, 0.0, 31.0, 41.0, 0.0], 0, 0, 0, 4)
    call crystal_atom('S', 'S', [0.06530, 0.25, 0.68420, 0.37, 0.5], [51.0, 0.0, 61.0, 0.0, 0.0], 0, 0, 0, 4)
    call crystal_atom('O1', 'O', [0.90830, 0.25, 0.59530, 1.95, 0.5], [71.0, 0.0, 81.0, 0.0, 0.0], 0, 0, 0, 4)
    call atom_betas([0.005, 0.006, 0.007, 0.0, 0.001, 0.0], [91.0, 101.0, 111.0, 0.0, 121.0, 0.0])
    call xray_content()

    codes = 0.0
    codes(1) = 131.0
    codes(3:5) = [141.0, 151.0, 161.0]
    codes(16) = 171.0
    codes(6:8) = [181.0, 191.0, 201.0]
    ! Pref1 is 0 in the file: the reader makes it 1 for the March-Dollase model (not refined,
    ! so it is not moved off 1 here).
    call cw_profile_block(1, 1.23450, 0.0, 0.0, [0.01410, -0.01190, 0.00360], [0.0, 0.082], &
         [8.479, 5.397, 6.958, 90.0, 90.0, 90.0], [1.0, 0.0], [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0])
    call further_shape_sl_dl(0.02, 0.03)
    call cw_codewords(1, codes)
    call cell_constraints('mmm')
    ! The library's cell report of the phase's cell.
    call line('')
    call line('        Metric information:')
    call line('        -------------------')
    call line('')
    call line(' => Direct cell parameters:')
    call line('')
    call line('         a =       8.4790      b =       5.3970      c =       6.9580')
    call line('     alpha =       90.000   beta =       90.000  gamma =       90.000')
    call line('                        Direct Cell Volume =     318.4062')
    call line('')
    call line(' => Reciprocal cell parameters:')
    call line('')
    call line('         a*=     0.117938      b*=     0.185288      c*=     0.143719')
    call line('     alpha*=       90.000   beta*=       90.000  gamma*=       90.000')
    call line('                    Reciprocal Cell Volume =   0.00314064')
    call line('')
    call line(' => Direct and Reciprocal Metric Tensors:')
    call line('')
    call line('                   GD                                       GR')
    call line('     71.8934      0.0000      0.0000          0.013909    0.000000    0.000000')
    call line('      0.0000     29.1276      0.0000          0.000000    0.034332    0.000000')
    call line('      0.0000      0.0000     48.4138          0.000000    0.000000    0.020655')
    call line('')
    call line(' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ')
    call line('')
    call line('     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix')
    call line('              Cr_Orth_cel                               Orth_Cr_cel  ')
    call line('      8.4790      0.0000      0.0000          0.117938   -0.000000   -0.000000')
    call line('      0.0000      5.3970      0.0000         -0.000000    0.185288   -0.000000')
    call line('      0.0000      0.0000      6.9580          0.000000   -0.000000    0.143719')
    call line('')
    call line('     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix')
    call line('                BL_M                                      BL_Minv  ')
    call line('    0.117938    0.000000    0.000000            8.4790     -0.0000     -0.0000')
    call line('    0.000000    0.185288   -0.000000           -0.0000      5.3970      0.0000')
    call line('    0.000000    0.000000    0.143719            0.0000     -0.0000      6.9580')
    ! The reflection generation's window and count.
    call line('')
    call line(' => Laue symmetry mmm   will be used to generate HKL for pattern#   1')
    call generation_window(10.0, 120.0, 1.540560, 1.544390, [0.01410, -0.01190, 0.00360], 0.0, 7, [0.0, 0.082], &
         8.0, 0, 279)
    ! Copper column of the anomalous-dispersion table (anode index 3).
    call scattering_header_xray()
    call xray_species('PB', [31.0617, 0.6902, 13.0637, 2.3576, 18.4420, 8.6180, 5.9696, 47.2579, 13.4118], &
         82.0, -4.8220, 8.5010)
    call xray_species('S', [6.9053, 1.4679, 5.2034, 22.2151, 1.4379, 0.2536, 1.5863, 56.1720, 0.8669], &
         16.0, 0.3190, 0.5570)
    call xray_species('O', [3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.8670, 32.9089, 0.2508], &
         8.0, 0.0470, 0.0320)
    ! Limits of Pb_x and S_L as read; the reader keeps the magnitude of a negative step.
    call limits_header()
    call limit_line(1, 0.0, 0.5, 0.02, 0)
    call limit_line(13, -5.0, 5.0, 0.1, 1)
    call names_header()
    call name_line(1, 'Zero_pat1', -0.01230)
    call name_line(2, 'X_Pb_ph1', 0.18790)
    call name_line(3, 'Z_Pb_ph1', 0.16710)
    call name_line(4, 'Biso_Pb_ph1', 1.38)
    call name_line(5, 'X_S_ph1', 0.06530)
    call name_line(6, 'Z_S_ph1', 0.68420)
    call name_line(7, 'X_O1_ph1', 0.90830)
    call name_line(8, 'Z_O1_ph1', 0.59530)
    call name_line(9, 'bet11_O1_ph1', 0.005)
    call name_line(10, 'bet22_O1_ph1', 0.006)
    call name_line(11, 'bet33_O1_ph1', 0.007)
    call name_line(12, 'bet13_O1_ph1', 0.001)
    call name_line(13, 'Scale_ph1_pat1', 1.23450)
    call name_line(14, 'U-Cagl_ph1_pat1', 0.01410)
    call name_line(15, 'V-Cagl_ph1_pat1', -0.01190)
    call name_line(16, 'W-Cagl_ph1_pat1', 0.00360)
    call name_line(17, 'Y-cos_ph1_pat1', 0.082)
    call name_line(18, 'Cell_A_ph1_pat1', 8.479)
    call name_line(19, 'Cell_B_ph1_pat1', 5.397)
    call name_line(20, 'Cell_C_ph1_pat1', 6.958)
    call name_line(21, 'Bck_1_pat1', 180.0)
    call name_line(22, 'Bck_3_pat1', 140.0)
    call end_without_optimisation()
    close(o)
  end subroutine

  ! Silicon in an X-ray pattern (X, Y, sigma file, pseudo-Voigt) and a neutron pattern (counter
  ! pairs, NiO behind it); one linear restraint. The control file with Aut = 1 (the codes
  ! numbered automatically), as run_setup_test runs it.
  subroutine two_patterns_two_phases()
    real :: codes(51)
    open(newunit=o, file='xray_neutron_two_phases.out', status='replace')
    call dat_file_line('xray_neutron_x.dat', 0.25)
    call dat_file_line('xray_neutron_n.dat', 0.75)
    ! Pattern 1: Job 0, Npr 5, Nba 3, Nex 1, Nsc 0, Nor 1, Iwg 0, Ilo 0.
    call conditions_header(1)
    call line(' => Global Refinement of X-ray powder diffraction data')
    call line('    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)')
    call line(' => Title:Silicon and nickel oxide, X-ray and neutron patterns')
    call counts(2, 1, 0)
    call line(' => March-Dollase model for preferred orientation')
    call line(' => Conventional weights: w=1.0/Variance(yobs)')
    call asymmetry_line()
    write(o,'(a,i4,a)') ' => Background linearly interpolated between the ', 3, ' points given'
    call profile_function(5)
    call pseudo_voigt_lines()
    ! Pattern 2: Job 1, Npr 5, Nba 0, Nex 0, Nsc 1, Nor 1 (no geometry line: not an X-ray pattern).
    call conditions_header(2)
    call line(' => Global Refinement of neutron powder data ')
    call line(' => Title:Silicon and nickel oxide, X-ray and neutron patterns')
    call counts(2, 0, 1)
    call line(' => March-Dollase model for preferred orientation')
    call line(' => Conventional weights: w=1.0/Variance(yobs)')
    call asymmetry_line()
    call line(' => Background refined by polynomial function')
    call profile_function(5)
    call pseudo_voigt_lines()
    ! NLI = 1.
    call line('')
    call line(' ==>  GLOBAL LINEAR RESTRAINTS')
    call line('')
    write(o,'(a,i3,a)') ' =>  A set of ', 1, ' linear restraints have been provided:'
    call restraint('scales', [1.0, 1.0], [12, 15], 1.0, 0.01)
    call io_header()
    ! Prf 1 and Ioc 1 in both patterns, then Rcf 1.
    call line(' => Generate file *.PRF for plot')
    call line(' => Output Integrated Intensities')
    call line(' => Generate file *.PRF for plot')
    call line(' => Output Integrated Intensities')
    call line(' => Generate new input file *.RCF')
    ! Ins 10 and 1; the reader's plot request leaves Ls2 = 4.
    write(o,'(/,a,i3)') ' => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:', 1
    call line(' => Plot pattern at each cycle')
    call wavelength_lines(1.540560, 1.544390, 0.5, 0.8, 20.0, 0.0, 0.0)
    call peak_base(8.0)
    write(o,'(/,a,i3)') ' => Data in P01,P03 (QXF) format for pattern:', 2
    call line(' => Plot pattern at each cycle')
    call wavelength_lines(1.594, 1.594, 0.0, 0.0, 20.0, 0.0, 0.0)
    call peak_base(10.0)
    call cycles_block(20, 1.0, 1.0, 1.0, 1.0, 0.2)
    ! The point at 50 is refined; the one at 10.0 lies in the region 0 .. 10.
    call background_points([10.0, 50.0, 90.0], [200.0, 150.0, 120.0], [0.0, 11.0, 0.0])
    call fixed_background(200.0, 10.0)
    call excluded_regions(1, [0.0], [10.0])
    ! The additional scattering length of pattern 2 (deuterium, 6.671 fm).
    call user_scattering_lengths('D', 6.671, 0.0)
    ! FIX zero leaves 16 parameters once the codes are numbered automatically.
    call parameters_varied(16)

    call pattern_banner(1)
    call cw_globals(0.01, 21.0, 0.0, 0.0, 0.0, 0.0, .false.)
    call reading_header()
    ! The X, Y, sigma reader's lines on the file's six comment lines, before its first line of
    ! three numbers.
    call line(' -> No recognizable heading in input data file X,Y,sigma')
    call line('    Lines before the first line of three numbers are COMMENTS (except for TSAMP keyword)')
    call line(' -> COMMENT: Silicon, X-ray powder pattern written as X Y sigma')
    call line(' -> COMMENT: Laboratory diffractometer, Cu K-alpha')
    call line(' -> COMMENT: Sample temperature TSAMP 293.0')
    call line(' -> COMMENT: Counting time 5 s per point')
    call line(' -> COMMENT: Columns: 2theta counts sigma')
    call line(' -> COMMENT: End of comments')
    call line(' => X,Y,sigma file: 6 heading lines skipped, 901 points read')
    ! The step and range of the file (10 to 100 by 0.1), not of the control file.
    call angular_range(10.0, 100.0, 0.1, 901)
    call pattern_banner(2)
    ! Zero fixed: its code is 0. A neutron pattern (Job 1) has the Debye-Scherrer geometry.
    write(o,'(a,/,a,2f10.4)') ' => Global parameters and codes ==>', ' => Zero-point: ', -0.02, 0.0
    call polynomial_background(50.0, [150.0, -10.0, 2.0, 0.0, 0.0, 0.0], [41.0, 51.0, 0.0, 0.0, 0.0, 0.0])
    write(o,'(a,2f8.2,/,a,2f8.2)') ' => Perpendicular Displacement parameter and code: ', 0.0, 0.0, &
         ' => Parallel      Displacement parameter and code: ', 0.0, 0.0
    call reading_header()
    call angular_range(5.0, 150.0, 0.1, 1451)

    ! Phase 1, silicon, in both patterns; profile function 7 in pattern 2.
    call phase_banner(1, 'Silicon standard')
    call phase_pattern_line(1)
    call line(' => Crystal Structure Refinement')
    ! A zero vector is read as (0 0 1).
    call preferred_vector([0.0, 0.0, 1.0])
    call phase_pattern_line(2)
    call line(' => Crystal Structure Refinement')
    call phase_profile_function(7, 1)
    call preferred_vector([1.0, 1.0, 1.0])
    call phase_counts(1, 1, 0, 0, .false.)
    call space_group_lines('F d -3 m', 192, 'Centric (-1 at origin)', &
         '  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+')
    ! The reduced set of F d -3 m (the library's group tables).
    call operator_line(1, 1, '  1', '( x, y, z)', [0.0000, 0.0000, 0.0000])
    call operator_line(2, 4, '  2 ( x, 0, 0)', '( x,-y,-z)', [0.0000, 0.2500, 0.2500])
    call operator_line(3, 3, '  2 ( 0, y, 0)', '(-x, y,-z)', [0.2500, 0.0000, 0.2500])
    call operator_line(4, 2, '  2 ( 0, 0, z)', '(-x,-y, z)', [0.2500, 0.2500, 0.0000])
    call operator_line(5, 9, ' 3- ( x, x, x)', '( y, z, x)', [0.0000, 0.0000, 0.0000])
    call operator_line(6, 12, ' 3- (-x, x,-x)', '(-y,-z, x)', [0.2500, 0.2500, 0.0000])
    call operator_line(7, 11, ' 3- (-x,-x, x)', '( y,-z,-x)', [0.0000, 0.2500, 0.2500])
    call operator_line(8, 10, ' 3- ( x,-x,-x)', '(-y, z,-x)', [0.2500, 0.0000, 0.2500])
    call operator_line(9, 5, ' 3+ ( x, x, x)', '( z, x, y)', [0.0000, 0.0000, 0.0000])
    call operator_line(10, 8, ' 3+ (-x,-x, x)', '(-z, x,-y)', [0.2500, 0.0000, 0.2500])
    call operator_line(11, 7, ' 3+ ( x,-x,-x)', '(-z,-x, y)', [0.2500, 0.2500, 0.0000])
    call operator_line(12, 6, ' 3+ (-x, x,-x)', '( z,-x,-y)', [0.0000, 0.2500, 0.2500])
    call operator_line(13, 14, '  2 ( x,-x, 0)', '(-y,-x,-z)', [0.0000, 0.0000, 0.0000])
    call operator_line(14, 15, ' 4- ( 0, 0, z)', '( y,-x, z)', [0.7500, 0.0000, 0.7500])
    call operator_line(15, 16, ' 4+ ( 0, 0, z)', '(-y, x, z)', [0.0000, 0.7500, 0.7500])
    call operator_line(16, 13, '  2 ( x, x, 0)', '( y, x,-z)', [0.7500, 0.7500, 0.0000])
    call operator_line(17, 24, '  2 (-x, 0, x)', '(-z,-y,-x)', [0.0000, 0.0000, 0.0000])
    call operator_line(18, 21, ' 4+ ( 0, y, 0)', '( z, y,-x)', [0.7500, 0.7500, 0.0000])
    call operator_line(19, 22, '  2 ( x, 0, x)', '( z,-y, x)', [0.7500, 0.0000, 0.7500])
    call operator_line(20, 23, ' 4- ( 0, y, 0)', '(-z, y, x)', [0.0000, 0.7500, 0.7500])
    call operator_line(21, 19, '  2 ( 0, y,-y)', '(-x,-z,-y)', [0.0000, 0.0000, 0.0000])
    call operator_line(22, 18, '  2 ( 0, y, y)', '(-x, z, y)', [0.0000, 0.7500, 0.7500])
    call operator_line(23, 17, ' 4- ( x, 0, 0)', '( x, z,-y)', [0.7500, 0.7500, 0.0000])
    call operator_line(24, 20, ' 4+ ( x, 0, 0)', '( x,-z, y)', [0.7500, 0.0000, 0.7500])
    ! The library's space-group report.
    call line('')
    call line('')
    call line('        Information on Space Group: ')
    call line('        --------------------------- ')
    call line('')
    call line(' =>   Number of Space group: 227')
    call line(' =>  Hermann-Mauguin Symbol: F d -3 m')
    call line(' =>             Hall Symbol: -F 4vw 2vw 3')
    call line(' =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)')
    call line(' =>          Crystal System: Cubic')
    call line(' =>              Laue Class: m-3m')
    call line(' =>             Point Group: m-3m')
    call line(' =>         Bravais Lattice: F')
    call line(' =>          Lattice Symbol: cF')
    call line(' =>  Reduced Number of S.O.:  24')
    call line(' =>    General multiplicity: 192')
    call line(' =>          Centrosymmetry: Centric (-1 at origin)')
    call line(' =>  Generators (exc. -1&L):   3')
    call line(' =>         Asymmetric unit: -0.125 <= x <=  0.375')
    call line('                             -0.125 <= y <=  0.000')
    call line('                             -0.250 <= z <=  0.000')
    call line('')
    call line(' => List of S.O. without inversion and lattice centring translations')
    call line(' => SYMM(  1): x,y,z                               => SYMM(  2): x,-y+1/4,-z+1/4')
    call line(' => SYMM(  3): -x+1/4,y,-z+1/4                     => SYMM(  4): -x+1/4,-y+1/4,z')
    call line(' => SYMM(  5): y,z,x                               => SYMM(  6): -y+1/4,-z+1/4,x')
    call line(' => SYMM(  7): y,-z+1/4,-x+1/4                     => SYMM(  8): -y+1/4,z,-x+1/4')
    call line(' => SYMM(  9): z,x,y                               => SYMM( 10): -z+1/4,x,-y+1/4')
    call line(' => SYMM( 11): -z+1/4,-x+1/4,y                     => SYMM( 12): z,-x+1/4,-y+1/4')
    call line(' => SYMM( 13): y,x,z                               => SYMM( 14): -y+1/4,x,-z+1/4')
    call line(' => SYMM( 15): y,-x+1/4,-z+1/4                     => SYMM( 16): -y+1/4,-x+1/4,z')
    call line(' => SYMM( 17): z,y,x                               => SYMM( 18): -z+1/4,-y+1/4,x')
    call line(' => SYMM( 19): -z+1/4,y,-x+1/4                     => SYMM( 20): z,-y+1/4,-x+1/4')
    call line(' => SYMM( 21): x,z,y                               => SYMM( 22): x,-z+1/4,-y+1/4')
    call line(' => SYMM( 23): -x+1/4,-z+1/4,y                     => SYMM( 24): -x+1/4,z,-y+1/4')
    call line('')
    call crystal_atom_heading()
    call crystal_atom('Si', 'SI', [0.125, 0.125, 0.125, 0.5, 1.0], [0.0, 0.0, 0.0, 61.0, 0.0], 0, 0, 0, 8)
    call occupancy_warning('Si', 1.0, 24.0)
    ! Site 8a: m = 8 of M = 192, occupancy 1: a chemical occupation of 24, so 192 Si in the
    ! cell's content, ATZ and density, as the exports read it.
    call content_head()
    call atom_mass('SI', 'SI', 28.086)
    write(o,'(a,f14.2,a,f14.2)') ' => The given value of ATZ is', 449.38, ' the program has calculated: ', &
         8.0 * 24.0 * 28.086
    call line('    The value of ATZ given in the input RCF file will be used for quantitative analysis')
    call content_lines([8.0 * 24.0], ['SI  '])
    call occupation_lines([24.0], ['Si    '])
    write(o,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', &
         8.0 * 24.0 * 28.086 * 1.66058 / 5.431**3, ' g/cm3'

    codes = 0.0
    codes(1) = 71.0
    codes(17) = 81.0
    codes(5) = 91.0
    codes(6:8) = 101.0
    codes(14) = 111.0
    call cw_profile_block(1, 0.5, 0.3, 0.0, [0.01, -0.01, 0.005], [0.0, 0.0], &
         [5.431, 5.431, 5.431, 90.0, 90.0, 90.0], [1.0, 0.0], [0.1, 0.02, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0])
    call cw_codewords(1, codes)
    call cell_constraints('m-3m')
    ! The library's cell report, for the phase's first pattern only.
    call line('')
    call line('        Metric information:')
    call line('        -------------------')
    call line('')
    call line(' => Direct cell parameters:')
    call line('')
    call line('         a =       5.4310      b =       5.4310      c =       5.4310')
    call line('     alpha =       90.000   beta =       90.000  gamma =       90.000')
    call line('                        Direct Cell Volume =     160.1915')
    call line('')
    call line(' => Reciprocal cell parameters:')
    call line('')
    call line('         a*=     0.184128      b*=     0.184128      c*=     0.184128')
    call line('     alpha*=       90.000   beta*=       90.000  gamma*=       90.000')
    call line('                    Reciprocal Cell Volume =   0.00624253')
    call line('')
    call line(' => Direct and Reciprocal Metric Tensors:')
    call line('')
    call line('                   GD                                       GR')
    call line('     29.4958      0.0000      0.0000          0.033903    0.000000    0.000000')
    call line('      0.0000     29.4958      0.0000          0.000000    0.033903    0.000000')
    call line('      0.0000      0.0000     29.4958          0.000000    0.000000    0.033903')
    call line('')
    call line(' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ')
    call line('')
    call line('     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix')
    call line('              Cr_Orth_cel                               Orth_Cr_cel  ')
    call line('      5.4310      0.0000      0.0000          0.184128   -0.000000   -0.000000')
    call line('      0.0000      5.4310      0.0000         -0.000000    0.184128   -0.000000')
    call line('      0.0000      0.0000      5.4310          0.000000   -0.000000    0.184128')
    call line('')
    call line('     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix')
    call line('                BL_M                                      BL_Minv  ')
    call line('    0.184128    0.000000    0.000000            5.4310     -0.0000     -0.0000')
    call line('    0.000000    0.184128   -0.000000           -0.0000      5.4310      0.0000')
    call line('    0.000000    0.000000    0.184128            0.0000     -0.0000      5.4310')
    codes = 0.0
    codes(1) = 121.0
    codes(6:8) = 101.0
    call cw_profile_block(2, 2.0, 0.0, 0.0, [0.2, -0.3, 0.25], [0.0, 0.05], &
         [5.431, 5.431, 5.431, 90.0, 90.0, 90.0], [1.0, 0.0], [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0])
    call further_shape_sl_dl(0.01, 0.02)
    call cw_codewords(2, codes)
    call cell_constraints('m-3m')
    ! The reflection generation's window and count for each pattern.
    call line('')
    call line(' => Laue symmetry m-3m  will be used to generate HKL for pattern#   1')
    call generation_window(10.0, 100.0, 1.540560, 1.544390, [0.01, -0.01, 0.005], 0.0, 5, [0.0, 0.0], 8.0, 0, 9)
    call scattering_header_xray()
    call xray_species('SI', [6.2915, 2.4386, 3.0353, 32.3337, 1.9891, 0.6785, 1.5410, 81.6937, 1.1407], &
         14.0, 0.2430, 0.3300)
    call line('')
    call line(' => Laue symmetry m-3m  will be used to generate HKL for pattern#   2')
    call generation_window(5.0, 150.0, 1.594, 1.594, [0.2, -0.3, 0.25], 0.0, 7, [0.0, 0.05], 10.0, 0, 15)
    ! Coherent scattering lengths of the element table, in units of 10 fm.
    call scattering_header_neutron()
    call neutron_species('SI', 0.4149)

    ! Phase 2, NiO, in pattern 2 only.
    call phase_banner(2, 'Nickel oxide')
    call phase_pattern_line(2)
    call line(' => Crystal Structure Refinement')
    call preferred_vector([0.0, 0.0, 1.0])
    call phase_counts(2, 2, 0, 0, .false.)
    call space_group_lines('F m -3 m', 192, 'Centric (-1 at origin)', &
         '  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+')
    call operator_line(1, 1, '  1', '( x, y, z)', [0.0000, 0.0000, 0.0000])
    call operator_line(2, 4, '  2 ( x, 0, 0)', '( x,-y,-z)', [0.0000, 0.0000, 0.0000])
    call operator_line(3, 3, '  2 ( 0, y, 0)', '(-x, y,-z)', [0.0000, 0.0000, 0.0000])
    call operator_line(4, 2, '  2 ( 0, 0, z)', '(-x,-y, z)', [0.0000, 0.0000, 0.0000])
    call operator_line(5, 9, ' 3- ( x, x, x)', '( y, z, x)', [0.0000, 0.0000, 0.0000])
    call operator_line(6, 12, ' 3- (-x, x,-x)', '(-y,-z, x)', [0.0000, 0.0000, 0.0000])
    call operator_line(7, 11, ' 3- (-x,-x, x)', '( y,-z,-x)', [0.0000, 0.0000, 0.0000])
    call operator_line(8, 10, ' 3- ( x,-x,-x)', '(-y, z,-x)', [0.0000, 0.0000, 0.0000])
    call operator_line(9, 5, ' 3+ ( x, x, x)', '( z, x, y)', [0.0000, 0.0000, 0.0000])
    call operator_line(10, 8, ' 3+ (-x,-x, x)', '(-z, x,-y)', [0.0000, 0.0000, 0.0000])
    call operator_line(11, 7, ' 3+ ( x,-x,-x)', '(-z,-x, y)', [0.0000, 0.0000, 0.0000])
    call operator_line(12, 6, ' 3+ (-x, x,-x)', '( z,-x,-y)', [0.0000, 0.0000, 0.0000])
    call operator_line(13, 14, '  2 ( x,-x, 0)', '(-y,-x,-z)', [0.0000, 0.0000, 0.0000])
    call operator_line(14, 15, ' 4- ( 0, 0, z)', '( y,-x, z)', [0.0000, 0.0000, 0.0000])
    call operator_line(15, 16, ' 4+ ( 0, 0, z)', '(-y, x, z)', [0.0000, 0.0000, 0.0000])
    call operator_line(16, 13, '  2 ( x, x, 0)', '( y, x,-z)', [0.0000, 0.0000, 0.0000])
    call operator_line(17, 24, '  2 (-x, 0, x)', '(-z,-y,-x)', [0.0000, 0.0000, 0.0000])
    call operator_line(18, 21, ' 4+ ( 0, y, 0)', '( z, y,-x)', [0.0000, 0.0000, 0.0000])
    call operator_line(19, 22, '  2 ( x, 0, x)', '( z,-y, x)', [0.0000, 0.0000, 0.0000])
    call operator_line(20, 23, ' 4- ( 0, y, 0)', '(-z, y, x)', [0.0000, 0.0000, 0.0000])
    call operator_line(21, 19, '  2 ( 0, y,-y)', '(-x,-z,-y)', [0.0000, 0.0000, 0.0000])
    call operator_line(22, 18, '  2 ( 0, y, y)', '(-x, z, y)', [0.0000, 0.0000, 0.0000])
    call operator_line(23, 17, ' 4- ( x, 0, 0)', '( x, z,-y)', [0.0000, 0.0000, 0.0000])
    call operator_line(24, 20, ' 4+ ( x, 0, 0)', '( x,-z, y)', [0.0000, 0.0000, 0.0000])
    call line('')
    call line('')
    call line('        Information on Space Group: ')
    call line('        --------------------------- ')
    call line('')
    call line(' =>   Number of Space group: 225')
    call line(' =>  Hermann-Mauguin Symbol: F m -3 m')
    call line(' =>             Hall Symbol: -F 4 2 3')
    call line(' =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)')
    call line(' =>          Crystal System: Cubic')
    call line(' =>              Laue Class: m-3m')
    call line(' =>             Point Group: m-3m')
    call line(' =>         Bravais Lattice: F')
    call line(' =>          Lattice Symbol: cF')
    call line(' =>  Reduced Number of S.O.:  24')
    call line(' =>    General multiplicity: 192')
    call line(' =>          Centrosymmetry: Centric (-1 at origin)')
    call line(' =>  Generators (exc. -1&L):   3')
    call line(' =>         Asymmetric unit:  0.000 <= x <=  0.500')
    call line('                              0.000 <= y <=  0.250')
    call line('                              0.000 <= z <=  0.250')
    call line('')
    call line(' => List of S.O. without inversion and lattice centring translations')
    call line(' => SYMM(  1): x,y,z                               => SYMM(  2): x,-y,-z')
    call line(' => SYMM(  3): -x,y,-z                             => SYMM(  4): -x,-y,z')
    call line(' => SYMM(  5): y,z,x                               => SYMM(  6): -y,-z,x')
    call line(' => SYMM(  7): y,-z,-x                             => SYMM(  8): -y,z,-x')
    call line(' => SYMM(  9): z,x,y                               => SYMM( 10): -z,x,-y')
    call line(' => SYMM( 11): -z,-x,y                             => SYMM( 12): z,-x,-y')
    call line(' => SYMM( 13): y,x,z                               => SYMM( 14): -y,x,-z')
    call line(' => SYMM( 15): y,-x,-z                             => SYMM( 16): -y,-x,z')
    call line(' => SYMM( 17): z,y,x                               => SYMM( 18): -z,-y,x')
    call line(' => SYMM( 19): -z,y,-x                             => SYMM( 20): z,-y,-x')
    call line(' => SYMM( 21): x,z,y                               => SYMM( 22): x,-z,-y')
    call line(' => SYMM( 23): -x,-z,y                             => SYMM( 24): -x,z,-y')
    call line('')
    call crystal_atom_heading()
    call crystal_atom('Ni', 'NI', [0.0, 0.0, 0.0, 0.3, 1.0], [0.0, 0.0, 0.0, 131.0, 0.0], 0, 0, 0, 4)
    call occupancy_warning('Ni', 1.0, 48.0)
    call crystal_atom('O', 'O', [0.5, 0.5, 0.5, 0.45, 1.0], [0.0, 0.0, 0.0, 141.0, 0.0], 0, 0, 1, 4)
    call occupancy_warning('O', 1.0, 48.0)
    ! Sites 4a and 4b: m = 4 of M = 192, occupancy 1: a chemical occupation of 48 each.
    call content_head()
    call atom_mass('NI', 'NI', 58.70)
    call atom_mass('O', 'O', 15.9994)
    write(o,'(a,f14.2,a,f14.2)') ' => The given value of ATZ is', 298.77, ' the program has calculated: ', &
         48.0 * (4.0 * 58.70 + 4.0 * 15.9994)
    call line('    The value of ATZ given in the input RCF file will be used for quantitative analysis')
    call content_lines([4.0 * 48.0, 4.0 * 48.0], ['NI  ', 'O   '])
    call occupation_lines([48.0, 48.0], ['Ni    ', 'O     '])
    write(o,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', &
         48.0 * (4.0 * 58.70 + 4.0 * 15.9994) * 1.66058 / 4.177**3, ' g/cm3'
    ! Codes 171 (the cell) become parameter 3 with the automatic numbering.
    codes = 0.0
    codes(1) = 151.0
    codes(17) = 161.0
    codes(6:8) = 31.0
    call cw_profile_block(2, 0.75, 0.4, 0.0, [0.2, -0.3, 0.25], [0.0, 0.0], &
         [4.177, 4.177, 4.177, 90.0, 90.0, 90.0], [1.0, 0.0], [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0])
    call cw_codewords(2, codes)
    call cell_constraints('m-3m')
    call line('')
    call line('        Metric information:')
    call line('        -------------------')
    call line('')
    call line(' => Direct cell parameters:')
    call line('')
    call line('         a =       4.1770      b =       4.1770      c =       4.1770')
    call line('     alpha =       90.000   beta =       90.000  gamma =       90.000')
    call line('                        Direct Cell Volume =      72.8775')
    call line('')
    call line(' => Reciprocal cell parameters:')
    call line('')
    call line('         a*=     0.239406      b*=     0.239406      c*=     0.239406')
    call line('     alpha*=       90.000   beta*=       90.000  gamma*=       90.000')
    call line('                    Reciprocal Cell Volume =   0.01372166')
    call line('')
    call line(' => Direct and Reciprocal Metric Tensors:')
    call line('')
    call line('                   GD                                       GR')
    call line('     17.4473      0.0000      0.0000          0.057315    0.000000    0.000000')
    call line('      0.0000     17.4473      0.0000          0.000000    0.057315    0.000000')
    call line('      0.0000      0.0000     17.4473          0.000000    0.000000    0.057315')
    call line('')
    call line(' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ')
    call line('')
    call line('     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix')
    call line('              Cr_Orth_cel                               Orth_Cr_cel  ')
    call line('      4.1770      0.0000      0.0000          0.239406   -0.000000   -0.000000')
    call line('      0.0000      4.1770      0.0000         -0.000000    0.239406   -0.000000')
    call line('      0.0000      0.0000      4.1770          0.000000   -0.000000    0.239406')
    call line('')
    call line('     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix')
    call line('                BL_M                                      BL_Minv  ')
    call line('    0.239406    0.000000    0.000000            4.1770     -0.0000     -0.0000')
    call line('    0.000000    0.239406   -0.000000           -0.0000      4.1770      0.0000')
    call line('    0.000000    0.000000    0.239406            0.0000     -0.0000      4.1770')
    call line('')
    call line(' => Laue symmetry m-3m  will be used to generate HKL for pattern#   2')
    call generation_window(5.0, 150.0, 1.594, 1.594, [0.2, -0.3, 0.25], 0.0, 5, [0.0, 0.0], 10.0, 0, 11)
    call scattering_header_neutron()
    call neutron_species('NI', 1.03)
    call neutron_species('O', 0.5803)
    ! Nre = 0: no limits block.
    call names_header()
    call name_line(1, 'Bck_1_pat1', 150.0)
    call name_line(2, 'Zero_pat1', 0.01)
    call name_line(3, 'Cell_A_ph2_pat2', 4.177)
    call name_line(4, 'Bck_0_pat2', 150.0)
    call name_line(5, 'Bck_1_pat2', -10.0)
    call name_line(6, 'Biso_Si_ph1', 0.5)
    call name_line(7, 'Scale_ph1_pat1', 0.5)
    call name_line(8, 'EtaPV_ph1_pat1', 0.3)
    call name_line(9, 'W-Cagl_ph1_pat1', 0.005)
    call name_line(10, 'Cell_A_ph1_pat1', 5.431)
    call name_line(11, 'Asym1_ph1_pat1', 0.1)
    call name_line(12, 'Scale_ph1_pat2', 2.0)
    call name_line(13, 'Biso_Ni_ph2', 0.3)
    call name_line(14, 'Biso_O_ph2', 0.45)
    call name_line(15, 'Scale_ph2_pat2', 0.75)
    call name_line(16, 'EtaPV_ph2_pat2', 0.4)
    call end_without_optimisation()
    close(o)
  end subroutine

  ! One neutron pattern, a magnetic phase (Jbt 1, Isy -2) with its two operators and three
  ! complex basis functions of one representation, propagation vector (1/2, 0, 0).
  subroutine magnetic_basis_functions()
    real :: codes(51)
    open(newunit=o, file='magnetic_basis_functions.out', status='replace')
    ! The code cut to the data-file field before column 40.
    call dat_file_line('magnetic_basis_functions', 1.0)
    call conditions_header(1)
    call line(' => Global Refinement of neutron powder data ')
    call line(' => Title:Antiferromagnetic Mn phase, moments from basis functions of one irreducible representation')
    call counts(1, 0, 0)
    ! Nor 0: no preferred-orientation line.
    call line(' => Conventional weights: w=1.0/Variance(yobs)')
    call asymmetry_line()
    write(o,'(a,i4,a)') ' => Background linearly interpolated between the ', 3, ' points given'
    call profile_function(5)
    call pseudo_voigt_lines()
    call io_header()
    call line(' => Generate file *.PRF for plot')
    call line(' => Output Integrated Intensities')
    call line(' => Generate new input file *.RCF')
    write(o,'(/,a,i3)') ' => Data supplied in free format for pattern:', 1
    ! Pattern 1 is drawn (Ls2 = 4 from the reader).
    call line(' => Plot pattern at each cycle')
    call wavelength_lines(2.42, 2.42, 0.0, 0.0, 20.0, 0.0, 0.0)
    call peak_base(8.0)
    call cycles_block(10, 1.0, 1.0, 1.0, 1.0, 0.1)
    ! Three points interpolated linearly, the one at 60 refined; no excluded region.
    call background_points([5.0, 60.0, 120.0], [310.0, 280.0, 300.0], [0.0, 21.0, 0.0])
    call parameters_varied(6)

    call pattern_banner(1)
    write(o,'(a,/,a,2f10.4)') ' => Global parameters and codes ==>', ' => Zero-point: ', 0.012, 11.0
    write(o,'(a,2f8.2,/,a,2f8.2)') ' => Perpendicular Displacement parameter and code: ', 0.0, 0.0, &
         ' => Parallel      Displacement parameter and code: ', 0.0, 0.0
    call reading_header()
    call angular_range(5.0, 120.0, 0.1, 1151)

    call phase_banner(1, 'Mn magnetic phase')
    call phase_pattern_line(1)
    call line(' => Magnetic Structure Refinement')
    call preferred_vector([0.0, 0.0, 1.0])
    call phase_counts(1, 1, 0, 0, .true.)
    ! Operators read from the file: Laue 2, Ireps -1 in MagMat, Cen 1, Nsym 2.
    call line('')
    call line(' => Symmetry operators read from file')
    call line('')
    write(o,'(a,i3,a,i3)') '  => NUMSPG:', 2, ' NMAGR:', -1
    call line('')
    write(o,'(a,i4)') ' -> The multiplicity of the general position is:', 2
    write(o,'(a,a20)') ' -> The structure is treated as', ' non-centrosymmetric'
    call line('')
    call line('  No.  IT   Symmetry symbol    Rotation part' // '     Associated Translation')
    call operator_line(1, 1, '  1', '( x, y, z)', [0.0, 0.0, 0.0])
    call basis_vectors('Real', reshape([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], [3, 3]))
    call basis_vectors('Imag', spread([0.0, 0.0, 0.0], 2, 3))
    call operator_line(2, 3, '  2 ( 0, y, 0)', '(-x, y,-z)', [0.0, 0.5, 0.0])
    call basis_vectors('Real', reshape([1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0], [3, 3]))
    call basis_vectors('Imag', spread([0.0, 0.0, 0.0], 2, 3))
    call line('')
    call line(' => Real(0)-Imaginary(1) indicators of basis functions coefficients')
    write(o,'(4x,3(a,i1,a,i1,a))') '  C', 1, ':', 0, ',', '  C', 2, ':', 0, ',', '  C', 3, ':', 1, ','
    ! No time-reversal value on the operators: no centrosymmetry line of the magnetic structure.
    ! The library's space-group report of the operators read.
    call line('')
    call line('')
    call line('        Information on Space Group: ')
    call line('        --------------------------- ')
    call line('')
    call line(' =>   Number of Space group:   0')
    call line(' =>  Hermann-Mauguin Symbol: unknown')
    call line(' =>             Hall Symbol: unknown')
    call line(' =>    Table Setting Choice: Fixed')
    call line(' =>            Setting Type: Non-Conventional (user-given operators)')
    call line(' =>          Crystal System: ')
    call line(' =>              Laue Class: 2/m')
    call line(' =>             Point Group: 2')
    call line(' =>         Bravais Lattice: P')
    call line(' =>          Lattice Symbol: mP')
    call line(' =>  Reduced Number of S.O.:   2')
    call line(' =>    General multiplicity:   2')
    call line(' =>          Centrosymmetry: Acentric')
    call line(' =>  Generators (exc. -1&L):   1')
    call line(' =>         Asymmetric unit:  0.000 <= x <=  1.000')
    call line('                              0.000 <= y <=  1.000')
    call line('                              0.000 <= z <=  1.000')
    call line('')
    call line(' => List of S.O. without inversion and lattice centring translations')
    call line(' => SYMM(  1): x,y,z                               => SYMM(  2): -x,y+1/2,-z')
    call line('')
    ! Magnetic atoms have no site step and no content block.
    call line('')
    call line(' => Initial parameters (Ci-> Coefficients of basis vectors) ==>')
    call line(' Atom    Ntyp   R-Mag          x         y         z         B      occ.       C1        C2        C3 ')
    call line('                              C4        C5        C6        C7        C8       C9     MagPhase')
    call basis_atom('Mn', 'MMN2', 1, 0, [0.125, 0.25, 0.375, 0.3, 0.5, 3.1, 0.0, 0.5], &
         [31.0, 0.0, 0.0, 0.0, 0.0, 41.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0], &
         [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0])

    codes = 0.0
    codes(1) = 51.0
    codes(3) = 61.0
    codes(5) = 71.0
    ! Nor 0: Pref1 stays 0.
    call cw_profile_block(1, 0.52, 0.2, 0.0, [0.25, -0.3, 0.15], [0.0, 0.05], &
         [5.12, 6.08, 7.25, 90.0, 104.5, 90.0], [0.0, 0.0], [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0])
    call cw_codewords(1, codes)
    call cell_constraints('2/m')
    call line('')
    call line('        Metric information:')
    call line('        -------------------')
    call line('')
    call line(' => Direct cell parameters:')
    call line('')
    call line('         a =       5.1200      b =       6.0800      c =       7.2500')
    call line('     alpha =       90.000   beta =      104.500  gamma =       90.000')
    call line('                        Direct Cell Volume =     218.5008')
    call line('')
    call line(' => Reciprocal cell parameters:')
    call line('')
    call line('         a*=     0.201738      b*=     0.164474      c*=     0.142469')
    call line('     alpha*=       90.000   beta*=       75.500  gamma*=       90.000')
    call line('                    Reciprocal Cell Volume =   0.00457664')
    call line('')
    call line(' => Direct and Reciprocal Metric Tensors:')
    call line('')
    call line('                   GD                                       GR')
    call line('     26.2144      0.0000     -9.2941          0.040698    0.000000    0.007196')
    call line('      0.0000     36.9664      0.0000          0.000000    0.027052    0.000000')
    call line('     -9.2941      0.0000     52.5625          0.007196    0.000000    0.020297')
    call line('')
    call line(' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ')
    call line('')
    call line('     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix')
    call line('              Cr_Orth_cel                               Orth_Cr_cel  ')
    call line('      5.1200      0.0000     -1.8153          0.195312   -0.000000    0.050511')
    call line('      0.0000      6.0800      0.0000         -0.000000    0.164474   -0.000000')
    call line('      0.0000      0.0000      7.0191          0.000000   -0.000000    0.142469')
    call line('')
    call line('     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix')
    call line('                BL_M                                      BL_Minv  ')
    call line('    0.201738    0.000000    0.035671            4.9569     -0.0000     -1.2819')
    call line('    0.000000    0.164474   -0.000000           -0.0000      6.0800      0.0000')
    call line('    0.000000    0.000000    0.137931            0.0000     -0.0000      7.2500')
    ! Mark "N": the reader did not append -k. The count in three columns, as the vector numbers.
    write(o,'(a,i3)') ' => Number of propagation vectors [K] = ', 1
    write(o,'(a,i3,3f8.4)') ' => Vector [K]: ', 1, 0.5, 0.0, 0.0
    write(o,'(a,i3,3f8.2)') '          Code: ', 1, 0.0, 0.0, 0.0
    ! k = (1/2, 0, 0) is equivalent to -k, where only the real part of a site's moment is one:
    ! C3 = 0.5, marked imaginary (indicator 0 0 1), on a real basis vector is named.
    call line(' => Warning: atom Mn has an imaginary Fourier coefficient at a k equivalent to -k: only its real '// &
              'part is a moment there, and the intensities use the real part alone')
    ! Irf 0 of a phase with a propagation vector is read as -1 (satellites only).
    call line('')
    call line(' => Laue symmetry 2/m   will be used to generate HKL for pattern#   1')
    call generation_window(5.0, 120.0, 2.42, 2.42, [0.25, -0.3, 0.15], 0.0, 5, [0.0, 0.05], 8.0, 1, 133)
    call line(' => (hkl) progenitors generated from space group symbol')
    call line('     a file with hkl-satellites relevant to the present model')
    call line('     will be written')
    call line('')
    ! <j0> coefficients of Mn2+ from the magnetic form-factor table.
    call line(' => Scattering coefficients from internal table')
    call line(' => Magnetic form-factor coeff. (A,a,B,b,C,c,D)')
    call magnetic_species('MMN2', [0.4220, 17.6840, 0.5948, 6.0050, 0.0043, -0.6090, -0.0219])
    call names_header()
    call name_line(1, 'Zero_pat1', 0.012)
    call name_line(2, 'Bck_1_pat1', 280.0)
    call name_line(3, 'X_Mn_ph1', 0.125)
    call name_line(4, 'C1_Mn_ph1', 3.1)
    call name_line(5, 'Scale_ph1_pat1', 0.52)
    call name_line(6, 'U-Cagl_ph1_pat1', 0.25)
    call end_without_optimisation()
    close(o)
  end subroutine

  ! Content, ATZ and density of PbSO4: four formula units (each site m = 4 of M = 8 with
  ! occupancy 0.5), masses from the element table, V from the cell.
  subroutine xray_content()
    real :: w(3), m(3), s, v, atz
    w = [207.2, 32.06, 15.9994]
    m = [4.0, 4.0, 4.0]
    call content_head()
    call atom_mass('PB', 'PB', w(1))
    call atom_mass('S', 'S', w(2))
    call atom_mass('O', 'O', w(3))
    s = sum(w * m)
    atz = s
    write(o,'(a,f14.2,a,f14.2)') ' => The given value of ATZ is', 1213.0, ' the program has calculated: ', atz
    call line('    The value of ATZ given in the input RCF file will be used for quantitative analysis')
    call content_lines(m, ['PB  ', 'S   ', 'O   '])
    call occupation_lines([1.0, 1.0, 1.0], ['Pb    ', 'S     ', 'O1    '])
    v = 8.479 * 5.397 * 6.958
    write(o,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', s * 1.66058 / v, ' g/cm3'
  end subroutine
end program
