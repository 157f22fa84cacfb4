! Expected report of magnetic_report_block.lmk, written with the report's own format
! statements by gfortran, the Fourier coefficients of the primitive cell worked out here in
! complex arithmetic. Build and run:
!   gfortran -ffree-line-length-none -o /tmp/magrep magnetic_report.f90 && /tmp/magrep > magnetic_report_expected.txt
program magnetic_report
  implicit none
  character(len=100) :: lines(4)
  real :: rk(3,2,2), ik(3,2,2), ph(2,2), x(3,2), b(2), occ(2), kv(3,2), pop(2,2)
  integer :: mm(3,3,2), rot(3,3,2), nset(2), i, g, o, dm(3,3,2), d
  real :: mph(2), img(3), p(3,2)
  complex :: v(3), s(3)
  character(len=10) :: lab(2)
  character(len=4) :: sym(2)
  character(len=*), parameter :: fsk = "(a,i2,a,2(3f11.5,a),f9.5,a,i4)"
  real, parameter :: tpi = 6.283185307
  integer :: np

  lab = [character(len=10) :: "Fe1", "Mn2"]; sym = ["MFE3", "MMN2"]
  x(:,1) = [0.1, 0.2, 0.3]; x(:,2) = [0.0, 0.5, 0.0]
  b = [0.5, 0.3]; occ = [1.0, 0.5]; nset = [2, 1]
  rk = 0; ik = 0; ph = 0
  rk(:,1,1) = [1.0, 2.0, 0.5]; ik(:,1,1) = [0.1, -0.2, 0.3]; ph(1,1) = 0.125
  rk(:,2,1) = [0.0, 0.0, 3.0]
  rk(:,1,2) = [-1.5, 0.0, 2.5]; ik(:,1,2) = [0.0, 1.0, 0.0]
  kv(:,1) = [0.5, 0.0, 0.0]; kv(:,2) = [0.0, 0.0, 0.5]
  rot = 0; mm = 0
  do i = 1, 3
    rot(i,i,1) = 1; mm(i,i,1) = 1
  end do
  rot(1,1,2) = -1; rot(2,2,2) = 1; rot(3,3,2) = -1
  mm(:,:,2) = rot(:,:,2)
  mph = [0.0, 0.25]
  dm = 0
  do i = 1, 3
    dm(i,i,1) = 1; dm(i,i,2) = -1
  end do
  pop(:,1) = [0.6, 0.4]; pop(:,2) = [0.3, 0.7]

  write(*,"(/,a)") "==================================="
  write(*,"(a)")   "== Magnetic Symmetry Information =="
  write(*,"(a,/)") "==================================="
  write(*,"(a)") " => Magnetic  model name: "//"test-model"
  write(*,"(a)") " => Crystal lattice type: "//"C"
  write(*,"(a,i2)") " => Number of Magnetic operators/Crystallographic operator: ", 1
  write(*,"(a)") " => The crystallographic structure is acentric  "
  write(*,"(a)") " => The magnetic structure is acentric  "
  write(*,"(a,i2)") " => Number of propagation vectors: ", 2
  do i = 1, 2
    write(*,"(a,i2,a,3f8.4,a)") " => Propagation vectors #", i, " = (", kv(:,i), " )"
  end do
  write(*,"(a,i3)") " => Centring vectors:", 1
  lines = " "
  write(lines(1)(1:50),"(a,i2,a,a)") " => Latt(", 1, "): ", "(1/2,1/2,0)"
  write(*,"(a)") lines(1)
  write(*,"(/,a,/)") " => List of all Symmetry Operators and Symmetry Symbols"
  write(*,"(a,i3,2a,t50,2a)") " => SYMM(", 1, "): ", " x,y,z", "Symbol: ", "1"
  write(*,"(a,2(i2,a))") "    MSYMM(", 1, ",", 1, "): "//" u,v,w,0.0"
  write(*,"(a,i3,2a,t50,2a)") " => SYMM(", 2, "): ", " -x,y,-z", "Symbol: ", "2 0,y,0"
  write(*,"(a,2(i2,a))") "    MSYMM(", 2, ",", 1, "): "//" -u,v,-w,0.25"

  write(*,"(/,a)") "===================================="
  write(*,"(a)")   "== Magnetic Structure Information =="
  write(*,"(a,/)") "===================================="
  write(*,"(a)") " "
  write(*,"(a)") "== Magnetic Asymmetric Unit Data =="
  write(*,"(a,/)") " "
  write(*,"(a)") "  The Fourier coefficients are of the form: Sk(j) = 1/2 { Rk(j) + i Ik(j) } exp {-2pi i Mphask(j)}"
  write(*,"(a)") "  They are written for each atom j as Sk( j)= 1/2 {(Rx Ry Rz)+i( Ix Iy Iz)} exp{-2pi i Mphask} -> MagMatrix # imat"
  write(*,"(a)") "  In case of k=2H (H reciprocal lattice vector) Sk(j)= (Rx Ry Rz)"
  do i = 1, 2
    write(*,"(a,a,5f10.5)") "   Atom "//lab(i), trim(sym(i)), x(:,i), b(i), occ(i)
    do g = 1, nset(i)
      if (g == 2) then   ! 2k = (0,0,1) obeys the C-centring condition
        write(*,"(a,i2,a,3f11.5,a,i4)") "     Sk(", g, ") =  (", rk(:,g,i), ")  -> MagMatrix #", 1
      else
        write(*,fsk) "     Sk(", g, ") = 1/2 {(", rk(:,g,i), ") + i (", ik(:,g,i), ")}  exp { -2pi i ", &
                     ph(g,i), "}  -> MagMatrix #", 1
      end if
    end do
  end do

  write(*,"(/,a)") " "
  write(*,"(a)") "== List of all atoms and Fourier coefficients in the primitive cell =="
  write(*,"(a,/)") " "
  do i = 1, 2
    np = 0
    do o = 1, 2
      img = matmul(real(rot(:,:,o)), x(:,i))
      if (np > 0) then
        ! images differing by a C-centring or an integer vector are the same site
        if (same_site(img - p(:,1))) cycle
      end if
      np = np + 1; p(:,np) = img
      write(*,"(a,i2,a,3f8.5)") " =>  Atom "//lab(i)//"(", o, ") :", img
      do g = 1, nset(i)
        v = cmplx(rk(:,g,i), ik(:,g,i))
        s = matmul(cmplx(real(mm(:,:,o))), v) * exp(cmplx(0.0, tpi*mph(o))) * exp(cmplx(0.0, -tpi*ph(g,i)))
        write(*,"(a,i2,a,2(3f10.5,a),f9.5,a)") "     Sk(", g, ") = 1/2 {(", real(s), ") + i (", aimag(s), ")}"
      end do
    end do
    write(*,"(a)") "  "
  end do

  write(*,"(a)") " => Magnetic S-Domains are present"
  write(*,"(a)") "    Chirality domains are also present                     Chir-1      Chir-2"
  do d = 1, 2
    write(*,"(a,i2,(a,2f12.4))") "      Matrix of Magnetic Domain #:", d, " -> Populations: ", pop(:,d)
    do i = 1, 3
      write(*,"(a,3i4)") "                    ", dm(i,:,d)
    end do
  end do

contains

  logical function same_site(t)
    real, intent(in) :: t(3)
    real :: u(3)
    u = t - nint(t)
    same_site = all(abs(u) < 1e-5)
    u = t - [0.5, 0.5, 0.0]
    same_site = same_site .or. all(abs(u - nint(u)) < 1e-5)
  end function same_site

end program magnetic_report
